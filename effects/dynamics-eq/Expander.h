#pragma once

#include "effects/dynamics-eq/KeyedLookahead.h"

#include <memory>

/** The expander's per-channel levels, gains and holds, as a reset leaves them. */
struct ExpanderDetector
{
    float levelLeft = 0.0f, levelRight = 0.0f;
    float gainLeft = 1.0f, gainRight = 1.0f;
    int holdLeft = 0, holdRight = 0;
};

/** The downward expander: below the threshold the signal falls by (ratio - 1) dB per dB, down to the
    range, with a soft knee, a hold and peak or RMS detection. Each channel is detected and smoothed on
    its own and the two levels are linked by a percentage; a parallel mix blends the dry signal back.
    Look-ahead, key filters, key listening and the live-mode rule are the Gate's.
*/
class Expander : public KeyedLookahead<Expander, ExpanderDetector>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::expander);

    enum Param
    {
        threshold,
        ratio,
        range,
        knee,
        attack,
        hold,
        release,
        lookahead,
        detector,
        link,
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
        {.name = "Threshold", .min = -80, .max = 0, .defaultValue = -45, .unit = "dB", .centre = -40, .decimals = 1, .group = "EXPANDER"},
        {.name = "Ratio", .min = 1, .max = 20, .defaultValue = 3, .unit = ":1", .centre = 4, .decimals = 1, .group = "EXPANDER"},
        {.name = "Range", .min = 0, .max = 80, .defaultValue = 40, .unit = "dB", .centre = 30, .group = "EXPANDER"},
        {.name = "Knee", .min = 0, .max = 24, .defaultValue = 6, .unit = "dB", .decimals = 1, .group = "EXPANDER"},
        {.name = "Attack", .min = 0.1f, .max = 100, .defaultValue = 1, .unit = "ms", .centre = 5, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Hold", .min = 0, .max = 500, .defaultValue = 30, .unit = "ms", .centre = 80, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Release", .min = 5, .max = 2000, .defaultValue = 150, .unit = "ms", .centre = 200, .decimals = 1, .group = "TIMING", .step = 0.1f},
        SideChainRows::lookahead,
        {.name = "Detector", .max = 1, .defaultValue = 1, .group = "DETECT", .step = 1, .choices = "Peak|RMS"},
        {.name = "Link", .max = 100, .defaultValue = 100, .unit = "%", .group = "DETECT"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "DETECT"},
    });
    // clang-format on
    static constexpr const ParamInfo (&paramTable)[paramCount] = table.rows;

    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    float meterRangeDb() const override { return 60.0f; }

private:
    JUCE_LEAK_DETECTOR(Expander)
};

/** A new Expander with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeExpander();
