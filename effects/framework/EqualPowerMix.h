#pragma once

#include <cmath>

/** The equal-power wet/dry law of the effects' "Mix" (0..100 %): dry cos, wet sin of Mix / 100 x 90
    degrees, so a mid setting keeps the loudness of uncorrelated dry and wet. Thread: any. */
struct EqualPowerMix
{
    explicit EqualPowerMix(float mixPercent) noexcept
    {
        const float theta = mixPercent / 100.0f * 1.5707963f;
        dry = std::cos(theta);
        wet = std::sin(theta);
    }

    float dry = 1.0f, wet = 0.0f;
};
