#pragma once

#include "effects/dynamics-eq/KeyedLookahead.h"
#include "effects/dynamics-eq/SideChainRows.h"

#include <memory>

/** The compressor's smoothed gain change, as a reset leaves it. */
struct CompressorDetector
{
    float gainDb = 0.0f;
};

/** The single-band, stereo-linked, feed-forward compressor.

    The key (its own input, or the side-chain the engine sums from the key sources) may be high-pass
    filtered and drives an instantaneous peak detector in dB; the gain change is smoothed in dB with
    separate attack and release. No look-ahead, no latency.
*/
class Compressor : public KeyedLookahead<Compressor, CompressorDetector, false>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::compressor);

    enum Param
    {
        threshold,
        ratio,
        knee,
        attack,
        release,
        makeup,
        mix,
        keyHp,
        keyListen,
        keySource,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Threshold", .min = -60, .max = 0, .defaultValue = -18, .unit = "dB", .centre = -24, .decimals = 1, .group = "DYNAMICS"},
        {.name = "Ratio", .min = 1, .max = 20, .defaultValue = 4, .unit = ":1", .centre = 4, .decimals = 1, .group = "DYNAMICS"},
        {.name = "Knee", .min = 0, .max = 24, .defaultValue = 6, .unit = "dB", .decimals = 1, .group = "DYNAMICS"},
        {.name = "Attack", .min = 0.1f, .max = 200, .defaultValue = 10, .unit = "ms", .centre = 10, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Release", .min = 5, .max = 2000, .defaultValue = 120, .unit = "ms", .centre = 150, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Makeup", .min = 0, .max = 24, .defaultValue = 0, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "Mix", .min = 0, .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        SideChainRows::keyHp,
        SideChainRows::keyListen,
        SideChainRows::keySource,
    };
    // clang-format on

    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    bool hasMonoKernel() const override { return true; }
    /** Thread: audio (no locks, no allocation). */
    void processMono(float* data, int numSamples) override;
    /** Thread: audio (no locks, no allocation). */
    bool restsOnSilence() const noexcept override;

private:
    /** Both kernels; the mono one writes only the left channel. */
    template <bool mono>
    void kernel(float* left, float* right, const float* keyLeft, const float* keyRight, int numSamples);

    /** The attack and release coefficients of the parameters and rate `coefficientsSeen` holds. */
    float cachedAttackCoef = 0.0f, cachedReleaseCoef = 0.0f;
    ParamsSeen coefficientsSeen;

    JUCE_LEAK_DETECTOR(Compressor)
};

/** A new Compressor with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeCompressor();
