#include "effects/framework/BandPassFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace BandPassFilter
{
void setup(Biquad& s, float frequency, float q, double sampleRate) noexcept
{
    if (frequency == s.cachedFrequency && q == s.cachedQ)
        return;
    s.cachedFrequency = frequency;
    s.cachedQ = q;
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    s.b0 = alpha / a0;
    s.b1 = 0.0;
    s.b2 = -alpha / a0;
    s.a1 = -2.0 * std::cos(w) / a0;
    s.a2 = (1.0 - alpha) / a0;
}
} // namespace BandPassFilter

float tapeStopCurve(float progress, float shape) noexcept
{
    return 1.0f - std::pow(std::clamp(progress, 0.0f, 1.0f), std::exp2(shape / 50.0f));
}
