/*
 * Multiplies each side by its own gain, which chases an LFO target worked out per sample from a
 * position in cycles, between beginSweep and endSweep; both gains carry over from block to block.
 */
#include "effects/time-pitch-colour/Tremolo.h"

#include <cmath>

namespace
{
constexpr uint64_t randomSeed = 0x7654321;
}

void Tremolo::resetOwn() noexcept
{
    gainLeft = gainRight = 1.0f;
}

void Tremolo::process(float* left, float* right, int numSamples)
{
    const bool isSynced = synced();
    // Leaves the audio untouched and the gains frozen, with no sweep begun, while the beat clock
    // is stopped.
    if (isSynced && !BeatClock::running().load(std::memory_order_relaxed))
        return;
    const int wave = LfoWave::shapeOf(getParam(shape));
    const float k = LfoWave::smoothing(getParam(smooth), rateHz);
    const auto step = beginSweep(isSynced);
    const double start = step.start + getParam(phase) / 360.0;
    const double stereoOffset = getParam(stereo) / 360.0;
    const float amount = getParam(depth) * 0.01f;

    auto target = [&](double cycles)
    {
        const double whole = std::floor(cycles);
        const float w = LfoWave::value(wave, cycles - whole, (int64_t) whole, randomSeed);
        // At Depth 60, w = 1 gives a gain of 1 and w = -1 gives 0.4.
        return 1.0f - (0.5f - 0.5f * w) * amount;
    };

    for (int i = 0; i < numSamples; ++i)
    {
        const double o = start + i * step.perSample;
        gainLeft += (target(o) - gainLeft) * k;
        gainRight += (target(o + stereoOffset) - gainRight) * k;
        left[i] *= gainLeft;
        right[i] *= gainRight;
    }
    endSweep(isSynced, step, numSamples);
}
