#pragma once

#include "effects/framework/BuiltInEffect.h"

#include <memory>
#include <vector>

/** Alignment delay of up to one second plus 4800 samples, for both channels or one setting per side.
    A new setting glides there over about 30 ms; the delay is the effect, so it reports no latency.
    After each block the left and right target delays in samples stand in `gainReductionDb` and
    `liveMeters[1]` for its display. */
class SampleDelay : public BuiltInEffect<SampleDelay>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::sampleDelay);

    enum Param
    {
        mode,
        delayMs,
        samples,
        delayMsRight,
        samplesRight,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Mode", .max = 1, .group = "MODE", .step = 1, .choices = "Stereo|Dual Mono"},
        {.name = "Delay", .max = 1000, .unit = "ms", .decimals = 1, .group = "LEFT / BOTH"},
        {.name = "Samples", .max = 4800, .unit = "smp", .group = "LEFT / BOTH"},
        {.name = "Delay R", .max = 1000, .unit = "ms", .decimals = 1, .group = "RIGHT", .enableParam = mode, .enableValue = 1},
        {.name = "Samples R", .max = 4800, .unit = "smp", .group = "RIGHT", .enableParam = mode, .enableValue = 1},
    };
    // clang-format on

    /** Sizes the rings for the rate. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    double rate = 48000.0;
    int bufferLength = 0;
    int writePos = 0;
    double delayNowLeft = -1.0, delayNowRight = -1.0;
    std::vector<float> ringLeft, ringRight;

    JUCE_LEAK_DETECTOR(SampleDelay)
};

/** A new Sample Delay with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeSampleDelay();
