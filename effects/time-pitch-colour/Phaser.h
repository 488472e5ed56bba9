#pragma once

#include "effects/time-pitch-colour/LfoModulator.h"

/** A chain of 2 to 12 first-order allpass stages per channel whose break frequency a sine LFO sweeps
    exponentially around "Freq", with feedback from the chain's output and a linear dry/wet mix; the
    right channel's LFO is "Spread" degrees ahead. */
class Phaser : public LfoModulator<Phaser>, public LfoRows::RateIds
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::phaser);

    enum Param
    {
        stages = firstOwnParam,
        freq,
        depth,
        feedback,
        spread,
        mix,
        paramCount
    };

    // clang-format off
    static constexpr auto table = LfoRows::startingWithRate(
        {.group = "LFO", .minHz = 0.02f, .maxHz = 10, .defaultHz = 0.4f, .noteDefault = 15},
        {
            {.name = "Stages", .max = 4, .defaultValue = 1, .group = "PHASER", .step = 1, .choices = "2|4|6|8|12"},
            {.name = "Freq", .min = 100, .max = 5000, .defaultValue = 800, .unit = "Hz", .centre = 800, .group = "PHASER"},
            {.name = "Depth", .max = 100, .defaultValue = 70, .unit = "%", .group = "PHASER"},
            {.name = "Feedback", .min = -95, .max = 95, .defaultValue = 40, .unit = "%", .group = "PHASER"},
            {.name = "Spread", .max = 180, .defaultValue = 90, .unit = "deg", .group = "STEREO"},
            {.name = "Mix", .max = 100, .defaultValue = 50, .unit = "%", .group = "OUTPUT"},
        });
    // clang-format on
    static constexpr const ParamInfo (&paramTable)[paramCount] = table.rows;

    static constexpr int maxStages = 12;

    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;

private:
    friend LfoModulator<Phaser>;
    void prepareOwn() noexcept {}
    void resetOwn() noexcept;

    struct Channel
    {
        float state[maxStages] = {};
        float previousOutput = 0.0f;
        float coefficient = 0.0f;
    };

    Channel channels[2];

    JUCE_LEAK_DETECTOR(Phaser)
};
