#pragma once

#include "effects/dynamics-eq/KeyedLookahead.h"

#include <memory>

/** The compander's detectors and smoothed gains, as a reset leaves them. */
struct CompanderDetector
{
    float peakLevel = 0.0f, meanSquare = 0.0f;
    float compGainDb = 0.0f, expGainDb = 0.0f;
};

/** A downward expander driven by the peak level below a low threshold and a compressor driven by the
    RMS level above a higher one, with a shared knee, make-up, parallel mix and a linked detector. Two
    gain-reduction meters: the compressor's (`gainReductionDb`) and the expander's (`liveMeters[1]`).
    Look-ahead, key filters, key listening and the live-mode rule are the Gate's.
*/
class Compander : public KeyedLookahead<Compander, CompanderDetector>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::compander);

    enum Param
    {
        expThreshold,
        expRatio,
        range,
        compThreshold,
        compRatio,
        knee,
        attack,
        release,
        expRelease,
        lookahead,
        makeup,
        mix,
        keyHp,
        keyLp,
        keyListen,
        keySource,
        liveMode,
        paramCount
    };

    // clang-format off
    static constexpr auto table = SideChainRows::endingWithKeyRows({
        {.name = "Exp Thr", .min = -80, .max = -10, .defaultValue = -55, .unit = "dB", .centre = -50, .decimals = 1, .group = "EXPANDER"},
        {.name = "Exp Ratio", .min = 1, .max = 10, .defaultValue = 2.5f, .unit = ":1", .centre = 3, .decimals = 1, .group = "EXPANDER"},
        {.name = "Range", .min = 0, .max = 60, .defaultValue = 24, .unit = "dB", .centre = 24, .decimals = 1, .group = "EXPANDER"},
        {.name = "Comp Thr", .min = -40, .max = 0, .defaultValue = -12, .unit = "dB", .centre = -18, .decimals = 1, .group = "COMPRESSOR"},
        {.name = "Comp Ratio", .min = 1, .max = 10, .defaultValue = 1, .unit = ":1", .centre = 3, .decimals = 1, .group = "COMPRESSOR"},
        {.name = "Knee", .min = 0, .max = 18, .defaultValue = 6, .unit = "dB", .decimals = 1, .group = "COMPRESSOR"},
        {.name = "Attack", .min = 0.1f, .max = 100, .defaultValue = 5, .unit = "ms", .centre = 8, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Release", .min = 10, .max = 2000, .defaultValue = 150, .unit = "ms", .centre = 200, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Exp Rel", .min = 20, .max = 2000, .defaultValue = 300, .unit = "ms", .centre = 300, .decimals = 1, .group = "TIMING", .step = 0.1f},
        SideChainRows::lookahead,
        {.name = "Makeup", .min = -12, .max = 24, .defaultValue = 0, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
    });
    // clang-format on
    static constexpr const ParamInfo (&paramTable)[paramCount] = table.rows;

    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    float meterRangeDb() const override { return 36.0f; }
    int gainReductionMeterCount() const override { return 2; }

private:
    JUCE_LEAK_DETECTOR(Compander)
};

/** A new Compander with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeCompander();
