#include "effects/framework/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double minQ = 1.0e-3;

struct Terms
{
    double cs, alpha;
};

Terms terms(double frequency, double q, double sampleRate) noexcept
{
    const double w =
        2.0 * std::numbers::pi * BiquadDesign::limitFrequency(frequency, sampleRate) / sampleRate;
    const double safeQ = q > minQ ? q : minQ;
    return {std::cos(w), std::sin(w) / (2.0 * safeQ)};
}
} // namespace

void Biquad::processBlock(Biquad& s, float* data, int numSamples) noexcept
{
    // Locals let the compiler keep the state in registers across the loop.
    const double b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.a1, a2 = s.a2;
    double z1 = s.z1, z2 = s.z2;
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = data[i];
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        data[i] = (float) y;
    }
    s.z1 = z1;
    s.z2 = z2;
}

namespace BiquadDesign
{
double limitFrequency(double frequency, double sampleRate) noexcept
{
    const double top = sampleRate * maxFrequencyRatio;
    if (!(frequency >= 1.0)) // also catches NaN
        return std::min(1.0, top);
    return std::min(frequency, top);
}

void lowHighPass(Biquad& s, bool highPass, float frequency, double sampleRate, double q) noexcept
{
    if (frequency == s.cachedFrequency)
        return;
    s.cachedFrequency = frequency;

    const auto [cs, alpha] = terms(frequency, q, sampleRate);
    const double a0 = 1.0 + alpha;
    if (highPass)
    {
        s.b0 = s.b2 = (1.0 + cs) / 2.0 / a0;
        s.b1 = -(1.0 + cs) / a0;
    }
    else
    {
        s.b0 = s.b2 = (1.0 - cs) / 2.0 / a0;
        s.b1 = (1.0 - cs) / a0;
    }
    s.a1 = -2.0 * cs / a0;
    s.a2 = (1.0 - alpha) / a0;
}

BiquadCoefficients& peaking(BiquadCoefficients& out, double frequency, double gainDb, double q,
                            double sampleRate) noexcept
{
    const auto [cs, alpha] = terms(frequency, q, sampleRate);
    const double A = std::pow(10.0, gainDb / 40.0);
    const double a0 = 1.0 + alpha / A;
    out.b0 = (1.0 + alpha * A) / a0;
    out.b1 = out.a1 = -2.0 * cs / a0;
    out.b2 = (1.0 - alpha * A) / a0;
    out.a2 = (1.0 - alpha / A) / a0;
    return out;
}

BiquadCoefficients& shelf(BiquadCoefficients& out, bool highShelf, double frequency, double gainDb, double q,
                          double sampleRate) noexcept
{
    const auto [cs, alpha] = terms(frequency, q, sampleRate);
    const double A = std::pow(10.0, gainDb / 40.0);
    const double s = 2.0 * std::sqrt(A) * alpha;
    if (!highShelf)
    {
        const double a0 = (A + 1.0) + (A - 1.0) * cs + s;
        out.b0 = A * ((A + 1.0) - (A - 1.0) * cs + s) / a0;
        out.b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cs) / a0;
        out.b2 = A * ((A + 1.0) - (A - 1.0) * cs - s) / a0;
        out.a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cs) / a0;
        out.a2 = ((A + 1.0) + (A - 1.0) * cs - s) / a0;
    }
    else
    {
        const double a0 = (A + 1.0) - (A - 1.0) * cs + s;
        out.b0 = A * ((A + 1.0) + (A - 1.0) * cs + s) / a0;
        out.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs) / a0;
        out.b2 = A * ((A + 1.0) + (A - 1.0) * cs - s) / a0;
        out.a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs) / a0;
        out.a2 = ((A + 1.0) - (A - 1.0) * cs - s) / a0;
    }
    return out;
}
} // namespace BiquadDesign
