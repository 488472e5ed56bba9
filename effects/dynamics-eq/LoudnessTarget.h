#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/KWeighting.h"

#include <memory>

/** Rides a channel's level slowly toward a loudness target.

    The input's momentary (400 ms) and short-term (3 s) loudness, K-weighted as every meter of the system
    measures it, steer a gain toward "Target" minus the measured loudness within +-"Range"; the gain holds
    while the momentary loudness is at or below "Gate" and for the first 400 ms. An instant peak limiter
    with an 80 ms return keeps the result under "Ceiling".

    Live values: `gainReductionDb` the short-term loudness, `liveMeters[1]` the gain in dB, `liveMeters[2]`
    the momentary loudness, `liveMeters[3]` the ceiling limiter's deepest reduction of the block in dB.
*/
class LoudnessTarget : public BuiltInEffect<LoudnessTarget>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::loudnessTarget);

    enum Param
    {
        target,
        range,
        ceiling,
        speed,
        gate,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Target", .min = -30, .max = -6, .defaultValue = -16, .unit = "LUFS", .decimals = 1, .group = "TARGET"},
        {.name = "Range", .min = 0, .max = 24, .defaultValue = 12, .unit = "dB", .decimals = 1, .group = "TARGET"},
        {.name = "Ceiling", .min = -12, .max = 0, .defaultValue = -1, .unit = "dBTP", .decimals = 1, .group = "TARGET"},
        {.name = "Speed", .max = 2, .defaultValue = 1, .group = "FOLLOW", .step = 1, .choices = "Slow|Medium|Fast"},
        {.name = "Gate", .min = -70, .max = -30, .defaultValue = -50, .unit = "LUFS", .group = "FOLLOW"},
    };
    // clang-format on

    static constexpr int ringLength = 30;

    /** Designs the K-weighting and the 100 ms block for the rate, then resets. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    double meanOfNewest(int count) const noexcept;

    double rate = 48000.0;
    KWeightingStereo kWeighting;
    double accumulator = 0.0;
    double blockRing[ringLength] = {};
    int blockFill = 0, blockLength = 4800, filled = 0, writeIndex = 0;
    float gainDb = 0.0f, ceilingGain = 1.0f;
    float shortTermLufs = -70.0f, momentaryLufs = -70.0f;

    JUCE_LEAK_DETECTOR(LoudnessTarget)
};

/** A new Loudness Target with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeLoudnessTarget();
