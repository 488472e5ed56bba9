#pragma once

#include "effects/framework/DelayLine.h"
#include "effects/time-pitch-colour/LfoModulator.h"

/** A short delay per channel swept by a sine LFO around "Delay", read with four-point cubic
    interpolation, with low-passed feedback and a linear dry/wet mix; the right channel's LFO is
    "Spread" degrees ahead. */
class Flanger : public LfoModulator<Flanger>, public LfoRows::RateIds
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::flanger);

    enum Param
    {
        delay = firstOwnParam,
        depth,
        feedback,
        hiCut,
        spread,
        mix,
        paramCount
    };

    // clang-format off
    static constexpr auto table = LfoRows::startingWithRate(
        {.group = "LFO", .minHz = 0.02f, .maxHz = 10, .defaultHz = 0.25f, .noteDefault = 15},
        {
            {.name = "Delay", .min = 0.2f, .max = 8, .defaultValue = 2, .unit = "ms", .centre = 2, .decimals = 1, .group = "FLANGER", .step = 0.1f},
            {.name = "Depth", .max = 100, .defaultValue = 70, .unit = "%", .group = "FLANGER"},
            {.name = "Feedback", .min = -95, .max = 95, .defaultValue = 50, .unit = "%", .group = "FLANGER"},
            {.name = "Hi Cut", .min = 1000, .max = 20000, .defaultValue = 9000, .unit = "Hz", .centre = 6000, .group = "FLANGER"},
            {.name = "Spread", .max = 180, .defaultValue = 90, .unit = "deg", .group = "STEREO"},
            {.name = "Mix", .max = 100, .defaultValue = 50, .unit = "%", .group = "OUTPUT"},
        });
    // clang-format on
    static constexpr const ParamInfo (&paramTable)[paramCount] = table.rows;

    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;

private:
    friend LfoModulator<Flanger>;
    /** Sizes the rings for the longest swept delay at the rate. */
    void prepareOwn();
    void resetOwn() noexcept;

    struct Channel
    {
        DelayLine ring; // its write position wraps with the ring, so hours of streaming never overflow it
        float previousOutput = 0.0f;
        double lowPass = 0.0;
    };

    Channel channels[2];

    JUCE_LEAK_DETECTOR(Flanger)
};
