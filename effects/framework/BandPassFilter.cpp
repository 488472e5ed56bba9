/*
 * Designs a band-pass section into a caller's Biquad when its frequency or Q moves, and computes a
 * motor run-down as a power curve.
 */
#include "effects/framework/BandPassFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace BandPassFilter
{
void setup(Biquad& section, float frequency, float q, double sampleRate) noexcept
{
    if (frequency == section.cachedFrequency && q == section.cachedQ)
        return;
    section.cachedFrequency = frequency;
    section.cachedQ = q;

    const double w =
        2.0 * std::numbers::pi * BiquadDesign::limitFrequency(frequency, sampleRate) / sampleRate;
    const double alpha = std::sin(w) / (2.0 * std::max((double) q, 1.0e-3));
    const double a0 = 1.0 + alpha;
    section.setCoefficients({alpha / a0, 0.0, -alpha / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha) / a0});
}
} // namespace BandPassFilter

float tapeStopCurve(float progress, float shape) noexcept
{
    // Shape 50 makes the exponent 2, so half way the speed is still 0.75; shape -50 makes it 0.5,
    // giving about 0.29.
    return 1.0f - std::pow(std::clamp(progress, 0.0f, 1.0f), std::exp2(shape / 50.0f));
}
