/*
 * Sends each channel through a chain of identical first-order allpasses whose corner frequency
 * follows a sine; mixing the shifted signal with the input carves moving notches. Each process
 * call takes its sweep position from beginSweep and closes with endSweep, while the filter memory
 * stays in channels between calls.
 */
#include "effects/time-pitch-colour/Phaser.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int stageCounts[5] = {2, 4, 6, 8, 12};
constexpr double sweepOctaves = 2.5;
/** The swept coefficients are recomputed every this many samples. */
constexpr int coefficientInterval = 4;
} // namespace

void Phaser::resetOwn() noexcept
{
    for (auto& c : channels)
        c = Channel{};
}

void Phaser::process(float* left, float* right, int numSamples)
{
    const int n = stageCounts[std::clamp(std::lround(getParam(stages)), 0L, 4L)];
    const bool isSynced = synced();
    const auto step = beginSweep(isSynced);
    const double fmax = rateHz * 0.45;
    const float wet = getParam(mix) * 0.01f;
    const float fb = getParam(feedback) * 0.0095f;
    const double sweep = getParam(depth) * 0.01 * sweepOctaves;
    const double offset = getParam(spread) / 360.0;
    const double centre = getParam(freq);

    auto coefficientAt = [&](double cycles)
    {
        // Depth 100 swings the centre 2.5 octaves each way, so 1000 Hz runs from about 177 to 5657
        // Hz. The upper clamp keeps the tangent below its pole at half the sample rate.
        const double f =
            std::clamp(centre * std::exp2(std::sin(6.283185307179586 * TempoSync::fraction(cycles)) * sweep),
                       30.0, fmax);
        const double w = std::tan(3.141592653589793 * f / rateHz);
        return (float) ((w - 1.0) / (w + 1.0));
    };

    float* io[2] = {left, right};
    for (int i = 0; i < numSamples; ++i)
    {
        // The index restarts at 0, so a block never begins on coefficients left over from the one
        // before.
        if (i % coefficientInterval == 0)
        {
            const double t = step.start + i * step.perSample;
            channels[0].coefficient = coefficientAt(t);
            channels[1].coefficient = coefficientAt(t + offset);
        }
        for (int c = 0; c < 2; ++c)
        {
            auto& ch = channels[c];
            const float in = io[c][i];
            const float a = ch.coefficient;
            float x = in + fb * ch.previousOutput;
            for (int j = 0; j < n; ++j)
            {
                const float y = a * x + ch.state[j];
                ch.state[j] = x - a * y;
                x = y;
            }
            // Only the fed-back copy is limited; the output below uses x as it is.
            ch.previousOutput = std::clamp(x, -4.0f, 4.0f);
            io[c][i] = in + (x - in) * wet;
        }
    }
    endSweep(isSynced, step, numSamples);
}
