/*
 * Runs second-order sections over blocks of samples and computes the coefficients they run on. The
 * designs take their cosine and alpha from one helper that limits frequency and Q first, then
 * divide a0 out of what they store. Only lowHighPass writes into a running section, leaving z1 and
 * z2 alone, so a retune carries on from the old state. The two shelf forms differ just in how they
 * reach alpha.
 */
#include "effects/framework/Biquad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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
    // Written as a greater-than test so that a NaN Q also falls back to minQ.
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
        // z1 needs the old z2, so it is updated first; both use the unrounded y, not the float
        // stored below.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        data[i] = (float) y;
    }
    s.z1 = z1;
    s.z2 = z2;
}

bool Biquad::allZero(const float* data, int numSamples) noexcept
{
    // On the bits, so a negative zero (which a filter would turn into +0) does not count, and without a
    // branch per sample.
    std::uint64_t any = 0;
    int i = 0;
    for (; i + 2 <= numSamples; i += 2)
    {
        std::uint64_t bits;
        std::memcpy(&bits, data + i, sizeof bits);
        any |= bits;
    }
    // Only the last sample of an odd count is left here. An empty block skips both loops and
    // counts as zero.
    for (; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy(&bits, data + i, sizeof bits);
        any |= bits;
    }
    return any == 0;
}

namespace BiquadDesign
{
double limitFrequency(double frequency, double sampleRate) noexcept
{
    const double top = sampleRate * maxFrequencyRatio;
    if (!(frequency >= 1.0)) // also catches NaN
        return std::min(1.0, top);
    // At a rate of 32 kHz the top is 15680 Hz, so a request for 20 kHz is designed there.
    return std::min(frequency, top);
}

BiquadCoefficients pass(bool highPass, double frequency, double sampleRate, double q) noexcept
{
    const auto [cs, alpha] = terms(frequency, q, sampleRate);
    const double a0 = 1.0 + alpha;
    BiquadCoefficients c;
    if (highPass)
    {
        // The three numerator terms sum to zero, so a constant input is removed; the low-pass
        // terms below sum to give it unity gain.
        c.b0 = c.b2 = (1.0 + cs) / 2.0 / a0;
        c.b1 = -(1.0 + cs) / a0;
    }
    else
    {
        c.b0 = c.b2 = (1.0 - cs) / 2.0 / a0;
        c.b1 = (1.0 - cs) / a0;
    }
    c.a1 = -2.0 * cs / a0;
    c.a2 = (1.0 - alpha) / a0;
    return c;
}

void lowHighPass(Biquad& s, bool highPass, float frequency, double sampleRate, double q) noexcept
{
    if (frequency == s.cachedFrequency)
        return;
    s.cachedFrequency = frequency;
    s.setCoefficients(pass(highPass, frequency, sampleRate, q));
}

BiquadCoefficients& peaking(BiquadCoefficients& out, double frequency, double gainDb, double q,
                            double sampleRate) noexcept
{
    const auto [cs, alpha] = terms(frequency, q, sampleRate);
    // A is the square root of the linear gain, as the numerator and denominator each contribute
    // one factor: 12 dB gives A of about 2 and a centre gain of about 4. At 0 dB A is 1 and both
    // sides are equal, so the signal passes unchanged.
    const double A = std::pow(10.0, gainDb / 40.0);
    const double a0 = 1.0 + alpha / A;
    out.b0 = (1.0 + alpha * A) / a0;
    out.b1 = out.a1 = -2.0 * cs / a0;
    out.b2 = (1.0 - alpha * A) / a0;
    out.a2 = (1.0 - alpha / A) / a0;
    return out;
}

namespace
{
/** The cookbook shelf from its cosine and its 2 sqrt(A) alpha term. */
BiquadCoefficients& shelfFrom(BiquadCoefficients& out, bool highShelf, double A, double cs, double s) noexcept
{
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
        // The low shelf mirrored in frequency: the cosine changes sign throughout, and b1 and a1
        // change sign as a whole.
        const double a0 = (A + 1.0) - (A - 1.0) * cs + s;
        out.b0 = A * ((A + 1.0) + (A - 1.0) * cs + s) / a0;
        out.b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cs) / a0;
        out.b2 = A * ((A + 1.0) + (A - 1.0) * cs - s) / a0;
        out.a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cs) / a0;
        out.a2 = ((A + 1.0) - (A - 1.0) * cs - s) / a0;
    }
    return out;
}
} // namespace

BiquadCoefficients& shelf(BiquadCoefficients& out, bool highShelf, double frequency, double gainDb, double q,
                          double sampleRate) noexcept
{
    const auto [cs, alpha] = terms(frequency, q, sampleRate);
    const double A = std::pow(10.0, gainDb / 40.0);
    return shelfFrom(out, highShelf, A, cs, 2.0 * std::sqrt(A) * alpha);
}

BiquadCoefficients& slopeShelf(BiquadCoefficients& out, bool highShelf, double frequency, double gainDb,
                               double slope, double sampleRate) noexcept
{
    // alpha for Q 0.5, widened by the slope term.
    const auto [cs, halfSin] = terms(frequency, 1.0, sampleRate);
    const double A = std::pow(10.0, gainDb / 40.0);
    const double S = std::max(slope, 1.0e-3);
    // Slope 1 leaves sqrt(2), the alpha of a Butterworth Q. Steeper slopes with much gain can turn
    // the sum negative (slope 2 at 24 dB gives about -0.12), and without the floor at 0 the root
    // would be NaN.
    const double alpha = halfSin * std::sqrt(std::max(0.0, (A + 1.0 / A) * (1.0 / S - 1.0) + 2.0));
    return shelfFrom(out, highShelf, A, cs, 2.0 * std::sqrt(A) * alpha);
}
} // namespace BiquadDesign
