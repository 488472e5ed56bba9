/*
 * Estimates peaks between samples by running the last 16 samples through six fixed sets of
 * interpolation taps. The table is built on the first call to table(), and each push slides the
 * history by one and weighs it against all six sets.
 */
#include "effects/framework/TruePeak.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace TruePeak
{
const float* table() noexcept
{
    static const std::array<float, numPhases* historyLength> taps = []
    {
        std::array<float, numPhases * historyLength> t{};
        constexpr double phases[numPhases] = {-0.75, -0.5, -0.25, 0.25, 0.5, 0.75};
        for (int r = 0; r < numPhases; ++r)
            for (int k = 0; k < historyLength; ++k)
            {
                // Distance in samples from tap k to the read point: phase -0.75 gives 0.25 at k =
                // 6 and -0.75 at k = 7, so the point lies between those two.
                const double a = phases[r] + centre - k;
                const double pa = std::numbers::pi * a;
                // The sinc's limit at 0, where the quotient would be 0 / 0.
                const double sinc = std::abs(a) < 1.0e-12 ? 1.0 : std::sin(pa) / pa;
                const double window = std::abs(a) < 9.0 ? 0.5 + 0.5 * std::cos(pa / 9.0) : 0.0;
                t[(size_t) (r * historyLength + k)] = (float) (sinc * window);
            }
        return t;
    }();
    return taps.data();
}

float History::push(float sample) noexcept
{
    std::copy(samples + 1, samples + historyLength, samples);
    samples[historyLength - 1] = sample;

    const float* taps = table();
    float peak = std::abs(samples[centre]);
    for (int r = 0; r < numPhases; ++r)
    {
        float sum = 0.0f;
        for (int k = 0; k < historyLength; ++k)
            sum += samples[k] * taps[r * historyLength + k];
        peak = std::max(peak, std::abs(sum));
    }
    return peak;
}

void History::clear() noexcept
{
    std::fill(std::begin(samples), std::end(samples), 0.0f);
}
} // namespace TruePeak
