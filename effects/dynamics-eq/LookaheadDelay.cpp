#include "effects/dynamics-eq/LookaheadDelay.h"

#include "engine/MixSwitches.h"

#include <algorithm>
#include <cmath>

int LookaheadDelay::ringLength(double sampleRate, double seconds) noexcept
{
    const int needed = (int) std::ceil(sampleRate * seconds) + 8;
    int length = 64;
    while (length < needed)
        length *= 2;
    return length;
}

void LookaheadDelay::prepare(double sampleRate)
{
    const int length = ringLength(sampleRate, 0.01);
    mask = length - 1;
    ringLeft.assign((size_t) length, 0.0f);
    ringRight.assign((size_t) length, 0.0f);
    counter = 0;
}

void LookaheadDelay::clear() noexcept
{
    std::fill(ringLeft.begin(), ringLeft.end(), 0.0f);
    std::fill(ringRight.begin(), ringRight.end(), 0.0f);
    counter = 0;
}

int LookaheadDelay::latency(float lookaheadMs, float liveModeParam, double sampleRate) const noexcept
{
    if (mask <= 0)
        return 0;
    if (MixSwitches::liveMode().load(std::memory_order_relaxed) && liveModeParam < 0.5f)
        return 0;
    const long samples = std::lround((double) lookaheadMs * sampleRate * 0.001);
    return (int) std::clamp(samples, 0L, (long) mask - 2);
}
