#pragma once

#include "effects/dynamics-eq/SideChainRows.h"
#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/TruePeak.h"

#include <cstdint>
#include <memory>
#include <vector>

/** The look-ahead brick-wall limiter, stereo linked.

    The gain each sample needs to stay under the ceiling is taken as the minimum over the look-ahead
    window, released exponentially and smoothed by a moving average as long as the window, so the gain
    is down by the time the peak leaves the delay; a final clamp holds the ceiling whatever the
    smoothing misses. With the application's 64-bit processing on, peaks between samples count too,
    which costs 8 more samples of delay. The look-ahead follows the application's live mode unless
    "Live Mode" keeps it always on. The delay is reported in full as latency.
*/
class Limiter : public BuiltInEffect<Limiter>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::limiter);

    enum Param
    {
        gain,
        ceiling,
        release,
        lookahead,
        liveMode,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Gain", .min = 0, .max = 24, .defaultValue = 0, .unit = "dB", .decimals = 1, .group = "INPUT"},
        {.name = "Ceiling", .min = -12, .max = 0, .defaultValue = -0.3f, .unit = "dB", .decimals = 1, .group = "LIMIT"},
        {.name = "Release", .min = 10, .max = 1000, .defaultValue = 100, .unit = "ms", .centre = 100, .decimals = 1, .group = "LIMIT", .step = 0.1f},
        {.name = "Lookahead", .min = 0, .max = 5, .defaultValue = 2, .unit = "ms", .decimals = 1, .group = "LIMIT", .step = 0.1f},
        SideChainRows::liveMode,
    };
    // clang-format on

    /** Sizes the rings for 5 ms and 8 samples at the rate. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    /** The whole delay of the audio: the window (at least one sample once prepared), 8 more with the
        inter-sample detector. Thread: any. */
    int latencySamples() const override;

    /** The window length in samples: 0 before prepare, 1 without look-ahead. Thread: any. */
    int windowSamples() const noexcept;
    /** Whether the inter-sample detector runs with the current settings. Thread: any. */
    bool interSampleDetection() const noexcept;

private:
    double rate = 48000.0;
    int delayMask = 0;
    std::vector<float> delayLeft, delayRight, neededGain, smoothedGain;
    std::vector<int64_t> windowQueue;
    int64_t queueHead = 0, queueTail = 0;
    TruePeak::History peakHistory[2];
    bool interSampleActive = true;
    int64_t writeCounter = 0;
    int windowLength = 0;
    float releasedGain = 1.0f;
    double gainSum = 0.0;

    JUCE_LEAK_DETECTOR(Limiter)
};

/** A new Limiter with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeLimiter();
