#pragma once

#include "effects/dynamics-eq/SideChainRows.h"
#include "effects/framework/BuiltInEffect.h"

#include <memory>

/** The side-chain ducker: lowers its channel by the range while the key (up to eight sources, which the
    engine mixes, or its own input without one) is above the threshold, and lets it back once the key
    has fallen 4 dB below. With "Toolbar" on it ducks only while the ducking switch of the session it
    plays in is on. No latency.
*/
class Ducking : public BuiltInEffect<Ducking>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::ducking);

    enum Param
    {
        threshold,
        range,
        attack,
        release,
        keySource,
        toolbar,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Threshold", .min = -60, .max = 0, .defaultValue = -24, .unit = "dB", .centre = -24, .decimals = 1, .group = "DUCKING"},
        {.name = "Range", .min = -60, .max = 0, .defaultValue = -12, .unit = "dB", .centre = -24, .decimals = 1, .group = "DUCKING"},
        {.name = "Attack", .min = 0.1f, .max = 500, .defaultValue = 50, .unit = "ms", .centre = 50, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Release", .min = 10, .max = 3000, .defaultValue = 1200, .unit = "ms", .centre = 500, .decimals = 1, .group = "TIMING", .step = 0.1f},
        SideChainRows::keySource,
        {.name = "Toolbar", .max = 1, .group = "KEY", .step = 1, .choices = "Off|On"},
    };
    // clang-format on

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    int maxExtraKeySources() const override { return numExtraKeySources; }
    float meterRangeDb() const override { return 60.0f; }

private:
    double rate = 48000.0;
    float envelope = 0.0f;
    float gain = 1.0f;
    bool ducked = false;

    JUCE_LEAK_DETECTOR(Ducking)
};

/** A new Ducking with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeDucking();
