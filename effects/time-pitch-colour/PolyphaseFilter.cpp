/*
 * Reads a ring buffer at fractional positions through precomputed windowed-sinc coefficients. The
 * shared table holds one side of the symmetric kernel; build samples it into one coefficient row
 * per phase, and readStereo blends two neighbouring rows for the exact fraction. A filter must be
 * built before it is read, as its coefficients start at zero.
 */
#include "effects/time-pitch-colour/PolyphaseFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
double besselI0(double z)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k <= 59; ++k)
    {
        term *= (z / 2.0) / k;
        sum += term * term;
    }
    return sum;
}
} // namespace

SincKernelTable::SincKernelTable()
{
    const double pi = 3.141592653589793;
    for (int i = 0; i < pointsPerCrossing * crossings; ++i)
    {
        const double x = (double) i / pointsPerCrossing;
        const double arg = pi * 0.94 * x;
        const double s = arg < 1.0e-9 ? 1.0 : std::sin(arg) / arg;
        const double r = x / crossings;
        // The divisor is I0(9), so the window is 1 at the centre.
        const double w = besselI0(9.0 * std::sqrt(1.0 - r * r)) / 1093.5883545113745;
        entries[(size_t) i] = (float) (0.94 * s * w);
    }
}

const SincKernelTable& SincKernelTable::get()
{
    static const SincKernelTable table;
    return table;
}

float SincKernelTable::at(float x) const noexcept
{
    const float u = std::min(x, (float) crossings) * pointsPerCrossing;
    const int i = (int) u;
    // At x = 12 the index is 3072, so both entries read are the trailing zeros; x must not be
    // negative.
    return entries[(size_t) i] + (entries[(size_t) i + 1] - entries[(size_t) i]) * (u - (float) i);
}

PolyphaseFilter::PolyphaseFilter() : coefficients((size_t) ((phases + 1) * maxTaps), 0.0f) {}

void PolyphaseFilter::build(double r) noexcept
{
    const auto& kernel = SincKernelTable::get();
    const double stretch = std::max(r, 1.0);
    ratio = r;
    halfTaps = (int) std::ceil(stretch * SincKernelTable::crossings);
    taps = std::min(2 * halfTaps, maxTaps);
    // Phase 128 repeats phase 0 one sample later, giving readStereo a right-hand neighbour for
    // phase 127.
    for (int p = 0; p <= phases; ++p)
    {
        float* c = coefficients.data() + p * maxTaps;
        double sum = 0.0;
        for (int k = 0; k < taps; ++k)
        {
            const double distance = std::abs(k - halfTaps + 1 - (double) p / phases) / stretch;
            c[k] = (float) (kernel.at((float) distance) / stretch);
            sum += c[k];
        }
        // Scaling each row to sum to 1 keeps the DC gain the same at every fraction, blended rows
        // included.
        for (int k = 0; k < taps; ++k)
            c[k] = (float) (c[k] / sum);
    }
}

void PolyphaseFilter::readStereo(const float* left, const float* right, int64_t mask, double x,
                                 float& outLeft, float& outRight) const noexcept
{
    const double fl = std::floor(x);
    const auto i = (int64_t) fl;
    const double h = (x - fl) * phases;
    // For a tiny negative x the fraction can round to 1, giving h = 128; the clamp then yields p =
    // 127 and d = 1. Normally x = 100.3 gives p = 38 and d = 0.4.
    const int p = std::min((int) h, phases - 1);
    const float d = (float) (h - p);
    const float* c0 = coefficients.data() + p * maxTaps;
    const float* c1 = c0 + maxTaps;
    const int64_t first = i - halfTaps + 1;
    float l = 0.0f, r = 0.0f;
    for (int k = 0; k < taps; ++k)
    {
        const float c = c0[k] + (c1[k] - c0[k]) * d;
        // The mask must be a power-of-two ring length minus 1; it also wraps negative positions.
        const auto at = (size_t) ((first + k) & mask);
        l += c * left[at];
        r += c * right[at];
    }
    outLeft = l;
    outRight = r;
}
