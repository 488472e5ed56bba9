#include "effects/framework/TruePeakHistory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr int phases = 6;

struct InterpolationTable
{
    float c[phases][TruePeakHistory::length];

    InterpolationTable()
    {
        const double offsets[phases] = {-0.75, -0.5, -0.25, 0.25, 0.5, 0.75};
        for (int p = 0; p < phases; ++p)
            for (int j = 0; j < TruePeakHistory::length; ++j)
            {
                const double b = offsets[p] + 7.0 - j;
                const double sinc =
                    std::abs(b) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * b) / (std::numbers::pi * b);
                const double window =
                    std::abs(b) < 9.0 ? 0.5 + 0.5 * std::cos(std::numbers::pi * b / 9.0) : 0.0;
                c[p][j] = (float) (window * sinc);
            }
    }
};

const InterpolationTable& table() noexcept
{
    static const InterpolationTable t;
    return t;
}
} // namespace

float TruePeakHistory::push(float sample) noexcept
{
    std::copy(history + 1, history + length, history);
    history[length - 1] = sample;

    const auto& t = table();
    float peak = std::abs(history[7]);
    for (int p = 0; p < phases; ++p)
    {
        float y = 0.0f;
        for (int j = 0; j < length; ++j)
            y += history[j] * t.c[p][j];
        peak = std::max(peak, std::abs(y));
    }
    return peak;
}

void TruePeakHistory::clear() noexcept
{
    std::fill(history, history + length, 0.0f);
}
