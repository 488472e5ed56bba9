#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/DelayLine.h"
#include "effects/framework/NoteValues.h"

#include <cstdint>

/** The ambient shimmer reverb: an eight-line modulated feedback network mixed by a Hadamard matrix,
    whose wet signal feeds back through octave and fifth pitch shifters ("Shimmer"), ducks under the
    input ("Bloom"), can hold for ever ("Freeze", released over "Fade"), is shaped by a low cut, a high
    cut and a tilt, and moves with an auto-pan and a tremolo, free or locked to the beat clock.

    Meters for the display: `gainReductionDb` the bloom amount (0..1), `liveMeters[1]` the input envelope
    (0..1), `liveMeters[2]` the freeze hold (0..1). */
class Halo : public BuiltInEffect<Halo>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::halo);

    enum Param
    {
        size,
        decay,
        preDelay,
        shimmer,
        shimmerAmount,
        bloom,
        bloomRelease,
        freeze,
        fade,
        lowCut,
        highCut,
        tilt,
        pan,
        panSync,
        panRate,
        panNote,
        panDepth,
        panWave,
        tremolo,
        tremoloSync,
        tremoloRate,
        tremoloNote,
        tremoloDepth,
        width,
        mix,
        out,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Size", .max = 100, .defaultValue = 62, .unit = "%", .group = "SPACE"},
        {.name = "Decay", .min = 0.3f, .max = 30, .defaultValue = 3.2f, .unit = "s", .centre = 3, .decimals = 1, .group = "SPACE", .step = 0.1f},
        {.name = "Pre-Delay", .max = 250, .defaultValue = 40, .unit = "ms", .group = "SPACE"},
        {.name = "Shimmer", .max = 3, .defaultValue = 1, .group = "SHIMMER", .step = 1, .choices = "Off|Octave|Fifth|Oct + 5th"},
        {.name = "Shimmer Amount", .max = 100, .defaultValue = 35, .unit = "%", .group = "SHIMMER"},
        {.name = "Bloom", .max = 100, .defaultValue = 62, .unit = "%", .group = "BLOOM"},
        {.name = "Bloom Release", .min = 0.1f, .max = 4, .defaultValue = 0.8f, .unit = "s", .centre = 1, .decimals = 1, .group = "BLOOM", .step = 0.1f},
        {.name = "Freeze", .max = 1, .group = "FREEZE", .step = 1, .choices = "Off|On"},
        {.name = "Fade", .min = 0.5f, .max = 20, .defaultValue = 6, .unit = "s", .centre = 4, .decimals = 1, .group = "FREEZE", .step = 0.1f},
        {.name = "Low Cut", .min = 20, .max = 1000, .defaultValue = 120, .unit = "Hz", .centre = 200, .group = "TONE"},
        {.name = "High Cut", .min = 1000, .max = 20000, .defaultValue = 9000, .unit = "Hz", .centre = 6000, .group = "TONE"},
        {.name = "Tilt", .min = -6, .max = 6, .unit = "dB", .decimals = 1, .group = "TONE", .step = 0.1f},
        {.name = "Pan", .max = 1, .group = "MOTION", .step = 1, .choices = "Off|On"},
        {.name = "Pan Sync", .max = 1, .defaultValue = 1, .group = "MOTION", .step = 1, .choices = "Free|Tempo"},
        {.name = "Pan Rate", .min = 0.05f, .max = 10, .defaultValue = 0.5f, .unit = "Hz", .centre = 1, .decimals = 2, .group = "MOTION", .enableParam = 13, .enableValue = 0},
        {.name = "Pan Note", .max = 21, .defaultValue = 10, .group = "MOTION", .step = 1, .choices = NoteValues::choices, .enableParam = 13, .enableValue = 1},
        {.name = "Pan Depth", .max = 100, .defaultValue = 45, .unit = "%", .group = "MOTION"},
        {.name = "Pan Wave", .max = 5, .group = "MOTION", .step = 1, .choices = "Sine|Triangle|Square|Saw Up|Saw Down|Random"},
        {.name = "Tremolo", .max = 1, .group = "MOTION", .step = 1, .choices = "Off|On"},
        {.name = "Tremolo Sync", .max = 1, .defaultValue = 1, .group = "MOTION", .step = 1, .choices = "Free|Tempo"},
        {.name = "Tremolo Rate", .min = 0.05f, .max = 10, .defaultValue = 2, .unit = "Hz", .centre = 2, .decimals = 2, .group = "MOTION", .enableParam = 19, .enableValue = 0},
        {.name = "Tremolo Note", .max = 21, .defaultValue = 7, .group = "MOTION", .step = 1, .choices = NoteValues::choices, .enableParam = 19, .enableValue = 1},
        {.name = "Tremolo Depth", .max = 100, .defaultValue = 25, .unit = "%", .group = "MOTION"},
        {.name = "Width", .max = 200, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "Mix", .max = 100, .defaultValue = 30, .unit = "%", .group = "OUTPUT"},
        {.name = "Out", .min = -12, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT", .step = 0.1f},
    };
    // clang-format on

    static constexpr int numLines = 8;

    /** The "Random" pan wave's value for cycle n, in -1..1 and the same for every instance. Thread: any. */
    static float randomWave(int64_t cycle) noexcept;

    /** Sizes the lines for the largest Size and the modulation at the rate. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    /** Silences everything without clearing a line. Thread: any. */
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    struct Shifter
    {
        DelayLine line;
        float window = 1.0f, phase = 0.0f;

        float step(float input, float ratio) noexcept;
    };

    struct Line
    {
        DelayLine line;
        float damp = 0.0f, phase = 0.0f;
    };

    struct Lfo
    {
        double freePhase = 0.0;

        /** The phase in cycles at sample j of the block. */
        double at(bool synced, double blockBeats, int j, double beatsPerSample, double noteBeats,
                  double freeStep) noexcept;
    };

    double rate = 48000.0;
    bool prepared = false;
    DelayLine preDelayLeft, preDelayRight;
    int preDelaySize = 1;
    Line lines[numLines];
    Shifter octaveLeft, fifthLeft, octaveRight, fifthRight;
    Biquad highPassLeft, highPassRight, lowPassLeft, lowPassRight;
    float cachedLowCut = -1.0f, cachedHighCut = -1.0f;
    float tiltLeft = 0.0f, tiltRight = 0.0f, envelope = 0.0f, bloomAmount = 0.0f, freezeFade = 0.0f,
          freezeHold = 0.0f, panPosition = 0.0f;
    Lfo panLfo, tremoloLfo;
    float lastWetLeft = 0.0f, lastWetRight = 0.0f;

    JUCE_LEAK_DETECTOR(Halo)
};
