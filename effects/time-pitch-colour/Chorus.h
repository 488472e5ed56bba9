#pragma once

#include "effects/framework/DelayLine.h"
#include "effects/framework/NoteValues.h"
#include "effects/time-pitch-colour/LfoModulator.h"

/** One to four voices reading a short delay line at positions swept by one sine LFO with evenly spaced
    phases, with feedback, a tone low-pass, a stereo spread of the LFO phase and an optional LFO locked
    to the beat. Voices fade in and out over about 10 ms, so changing "Voices" does not click. */
class Chorus : public LfoModulator<Chorus>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::chorus);

    enum Param
    {
        rate,
        depth,
        voices,
        delay,
        feedback,
        spread,
        hiCut,
        mix,
        sync,
        note,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Rate", .min = 0.05f, .max = 10, .defaultValue = 0.6f, .unit = "Hz", .centre = 1, .decimals = 2, .group = "MODULATION"},
        {.name = "Depth", .max = 100, .defaultValue = 50, .unit = "%", .group = "MODULATION"},
        {.name = "Voices", .min = 1, .max = 4, .defaultValue = 3, .group = "MODULATION", .step = 1},
        {.name = "Delay", .min = 3, .max = 40, .defaultValue = 14, .unit = "ms", .centre = 14, .decimals = 1, .group = "DELAY", .step = 0.1f},
        {.name = "Feedback", .max = 60, .unit = "%", .group = "DELAY"},
        {.name = "Spread", .max = 100, .defaultValue = 100, .unit = "%", .group = "STEREO"},
        {.name = "Hi Cut", .min = 1000, .max = 20000, .defaultValue = 14000, .unit = "Hz", .centre = 8000, .group = "TONE"},
        {.name = "Mix", .max = 100, .defaultValue = 50, .unit = "%", .group = "OUTPUT"},
        {.name = "Sync", .max = 1, .group = "MODULATION", .step = 1, .choices = "Free|Tempo"},
        {.name = "Note", .max = 21, .defaultValue = 15, .group = "MODULATION", .step = 1, .choices = NoteValues::choices, .enableParam = sync, .enableValue = 1},
    };
    // clang-format on

    static constexpr int maxVoices = 4;

    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;

private:
    friend LfoModulator<Chorus>;
    /** Sizes the lines for the longest delay at the rate and puts the glides on their settings. */
    void prepareOwn();
    void resetOwn() noexcept;

    DelayLine lines[2];
    float lfoPhase = 0.0f;
    float feedbackSample[2] = {}, toneState[2] = {};
    float voiceGain[maxVoices] = {};
    float normGain = 1.0f;
    float smoothedDelayMs = 14.0f, smoothedDepth = 50.0f;

    JUCE_LEAK_DETECTOR(Chorus)
};
