#pragma once

#include "effects/time-pitch-colour/LfoModulator.h"

/** An envelope-controlled filter: the level of the louder channel sweeps the cutoff of a resonant
    state-variable filter (band-pass or low-pass) from "Min" to "Max" on an exponential scale. Both
    channels share the envelope and the coefficients and keep their own filter states. */
class AutoWah : public LfoModulator<AutoWah>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::autoWah);

    enum Param
    {
        mode,
        minFreq,
        maxFreq,
        resonance,
        sensitivity,
        attack,
        release,
        mix,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Mode", .max = 1, .group = "FILTER", .step = 1, .choices = "Band pass|Low pass"},
        {.name = "Min", .min = 80, .max = 1500, .defaultValue = 300, .unit = "Hz", .centre = 400, .group = "FILTER"},
        {.name = "Max", .min = 600, .max = 6000, .defaultValue = 2500, .unit = "Hz", .centre = 2000, .group = "FILTER"},
        {.name = "Resonance", .min = 0.5f, .max = 12, .defaultValue = 5, .centre = 3, .decimals = 1, .group = "FILTER"},
        {.name = "Sensitivity", .max = 40, .defaultValue = 18, .unit = "dB", .centre = 18, .decimals = 1, .group = "FOLLOWER"},
        {.name = "Attack", .min = 1, .max = 100, .defaultValue = 5, .unit = "ms", .centre = 10, .decimals = 1, .group = "FOLLOWER", .step = 0.1f},
        {.name = "Release", .min = 10, .max = 800, .defaultValue = 150, .unit = "ms", .centre = 150, .group = "FOLLOWER"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
    };
    // clang-format on

    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;

private:
    friend LfoModulator<AutoWah>;
    void prepareOwn() noexcept {}
    void resetOwn() noexcept;

    double ic1[2] = {}, ic2[2] = {};
    float envelope = 0.0f;
    double g = 0.1, k = 1.0, a1 = 0.5, a2 = 0.05, a3 = 0.005;

    JUCE_LEAK_DETECTOR(AutoWah)
};
