#pragma once

#include "effects/framework/BuiltInEffect.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** The performance effect of a DJ set: a low-pass/high-pass sweep filter that is always at hand and ten
    switchable effects locked to the beat clock (Wobble, Gater, Repeat, Reverse, Crush, Chorus, Flanger,
    Delay, Reverb, Phaser). Rates and lengths are note values turned into samples at the current tempo,
    and every LFO phase follows the shared beat position, so sweeps, chops and stutters land on the beat.
    The pads of its editor switch the effects; "Mix" blends the result with the dry input. */
class DjFx : public BuiltInEffect<DjFx>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::djFx);

    enum Param
    {
        filter,
        resonance,
        wobble,
        wobbleRate,
        wobbleDepth,
        gater,
        gaterRate,
        gaterDepth,
        repeat,
        repeatLength,
        reverse,
        reverseLength,
        crushAmount,
        crush,
        padMode,
        mix,
        chorus,
        chorusRate,
        chorusDepth,
        flanger,
        flangerRate,
        flangerDepth,
        delay,
        delayTime,
        delayFeedback,
        reverb,
        reverbSize,
        reverbAmount,
        phaser,
        phaserRate,
        phaserDepth,
        paramCount
    };

    /** The choices of the beat-value parameters, shortest to longest apart from the bars at the end. */
    static constexpr const char* noteChoices = "1/2|1/4|1/8|1/8T|1/16|1/16T|1/32|1/32T|1/64|1/128|1 bar|2 "
                                               "bars|4 bars|8 bars|16 bars|32 bars|64 bars";
    static constexpr int noteCount = 17;

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Filter", .min = -100, .max = 100, .group = "FILTER", .step = 1},
        {.name = "Resonance", .max = 100, .defaultValue = 30, .unit = "%", .group = "FILTER", .step = 1},
        {.name = "Wobble", .max = 1, .group = "WOBBLE", .step = 1, .choices = "Off|On"},
        {.name = "Wobble Rate", .max = 16, .defaultValue = 2, .group = "WOBBLE", .step = 1, .choices = noteChoices},
        {.name = "Wobble Depth", .max = 100, .defaultValue = 70, .unit = "%", .group = "WOBBLE", .step = 1},
        {.name = "Gater", .max = 1, .group = "GATER", .step = 1, .choices = "Off|On"},
        {.name = "Gater Rate", .max = 16, .defaultValue = 4, .group = "GATER", .step = 1, .choices = noteChoices},
        {.name = "Gater Depth", .max = 100, .defaultValue = 100, .unit = "%", .group = "GATER", .step = 1},
        {.name = "Repeat", .max = 1, .group = "REPEAT", .step = 1, .choices = "Off|On"},
        {.name = "Repeat Length", .max = 16, .defaultValue = 2, .group = "REPEAT", .step = 1, .choices = noteChoices},
        {.name = "Reverse", .max = 1, .group = "REVERSE", .step = 1, .choices = "Off|On"},
        {.name = "Reverse Length", .max = 16, .defaultValue = 1, .group = "REVERSE", .step = 1, .choices = noteChoices},
        {.name = "Crush Amount", .max = 100, .defaultValue = 50, .unit = "%", .group = "CRUSH", .step = 1},
        {.name = "Crush", .max = 1, .group = "CRUSH", .step = 1, .choices = "Off|On"},
        {.name = "Pad Mode", .max = 1, .group = "PADS", .step = 1, .choices = "Hold|Latch"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT", .step = 1},
        {.name = "Chorus", .max = 1, .group = "CHORUS", .step = 1, .choices = "Off|On"},
        {.name = "Chorus Rate", .max = 16, .group = "CHORUS", .step = 1, .choices = noteChoices},
        {.name = "Chorus Depth", .max = 100, .defaultValue = 60, .unit = "%", .group = "CHORUS", .step = 1},
        {.name = "Flanger", .max = 1, .group = "FLANGER", .step = 1, .choices = "Off|On"},
        {.name = "Flanger Rate", .max = 16, .defaultValue = 1, .group = "FLANGER", .step = 1, .choices = noteChoices},
        {.name = "Flanger Depth", .max = 100, .defaultValue = 70, .unit = "%", .group = "FLANGER", .step = 1},
        {.name = "Delay", .max = 1, .group = "DELAY", .step = 1, .choices = "Off|On"},
        {.name = "Delay Time", .max = 16, .defaultValue = 2, .group = "DELAY", .step = 1, .choices = noteChoices},
        {.name = "Delay Feedback", .max = 100, .defaultValue = 50, .unit = "%", .group = "DELAY", .step = 1},
        {.name = "Reverb", .max = 1, .group = "REVERB", .step = 1, .choices = "Off|On"},
        {.name = "Reverb Size", .max = 2, .defaultValue = 1, .group = "REVERB", .step = 1, .choices = "Small|Medium|Large"},
        {.name = "Reverb Amount", .max = 100, .defaultValue = 50, .unit = "%", .group = "REVERB", .step = 1},
        {.name = "Phaser", .max = 1, .group = "PHASER", .step = 1, .choices = "Off|On"},
        {.name = "Phaser Rate", .max = 16, .defaultValue = 1, .group = "PHASER", .step = 1, .choices = noteChoices},
        {.name = "Phaser Depth", .max = 100, .defaultValue = 70, .unit = "%", .group = "PHASER", .step = 1},
    };
    // clang-format on

    /** Beats (quarter notes) of the choice a beat-value parameter selects, rounded and clamped to the
        list. Thread: any. */
    static double noteBeats(float noteParam) noexcept;

    /** Sizes the capture (130 s), echo (32 s) and modulation lines; only a buffer whose length changes is
        reallocated. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    /** Forgets every line and envelope without clearing the long lines. Thread: audio (no locks, no
        allocation). */
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    struct Stereo
    {
        std::vector<float> left, right;
        int size() const noexcept { return (int) left.size(); }
        void resize(int length);
    };

    struct Svf
    {
        float s1 = 0.0f, s2 = 0.0f;
    };

    void kernel(float* left, float* right, int n, double beatOffset) noexcept;
    void echoAndReverb(float* left, float* right, int n, int echoSamples) noexcept;

    double rate = 48000.0;
    Stereo capture;
    int captureAt = 0, captureFilled = 0;
    int loopStart = 0, repeatCount = 0;
    int reverseAnchor = 0, reverseCount = 0;
    bool repeatWasOn = false, reverseWasOn = false;
    int crushHold = 0;
    float heldLeft = 0.0f, heldRight = 0.0f;
    float gateGain = 1.0f;
    float wobbleCutoff = -1.0f;
    Svf mainFilter[2], wobbleFilter[2];
    Stereo modLine, flangeLine;
    int modWrite = 0;
    Stereo echoLine;
    // Samples written since the echo line was last forgotten: older entries read as silence, which spares
    // clearing 32 seconds of line inside one audio block.
    int echoWrite = 0, echoFilled = 0;
    Stereo dryCopy, reverbSend;
    int chunkMax = 0;
    float chorusMix = 0.0f, flangerMix = 0.0f, phaserMix = 0.0f, delayMix = 0.0f, reverbMix = 0.0f;
    float flangerFeedback[2] = {}, phaserFeedback[2] = {};
    float phaserStages[2][6] = {};
    int echoTail = 0, reverbTail = 0;
    juce::Reverb room;

    JUCE_LEAK_DETECTOR(DjFx)
};
