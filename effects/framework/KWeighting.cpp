/*
 * Designs the two K-weighting biquads for a sample rate, clears their memory and turns mean
 * squares into LUFS. The stereo form has no formulas of its own: it designs a mono KWeighting and
 * copies each coefficient into both lanes, so the two classes cannot drift apart.
 */
#include "effects/framework/KWeighting.h"

#include <cmath>
#include <numbers>

void KWeighting::design(double sampleRate) noexcept
{
    // Zero, a negative rate and NaN all fail the comparison and design for 48 kHz.
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    {
        const double k = std::tan(std::numbers::pi * 1681.974450955533 / rate);
        // vh is the shelf's gain at Nyquist, about 1.585, while the gain at 0 Hz works out to
        // exactly 1.
        const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double q = 0.7071752369554196;
        const double a0 = 1.0 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / q + k * k) / a0;
    }
    {
        // The numerator stays (1, -2, 1), as in the standard's table: divided by a0 it would read
        // every programme about 0.04 dB low at 48 kHz.
        const double k = std::tan(std::numbers::pi * 38.13547087602444 / rate);
        const double q = 0.5003270373238773;
        const double a0 = 1.0 + k / q + k * k;
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        highPass.a2 = (1.0 - k / q + k * k) / a0;
    }
    reset();
}

void KWeighting::reset() noexcept
{
    shelfState[0] = shelfState[1] = 0.0;
    highPassState[0] = highPassState[1] = 0.0;
}

double KWeighting::lufs(double meanSquare, double floor) noexcept
{
    // A mean square of 0.1 gives -10.691; NaN fails the test and gives the floor.
    return meanSquare > 1e-12 ? -0.691 + 10.0 * std::log10(meanSquare) : floor;
}

void KWeightingStereo::design(double sampleRate) noexcept
{
    KWeighting k;
    k.design(sampleRate);
    const BiquadCoefficients* designs[2] = {&k.shelfDesign(), &k.highPassDesign()};
    __m128d* lanes[2] = {shelf, highPass};
    for (int s = 0; s < 2; ++s)
    {
        const auto& d = *designs[s];
        // process reads indices 3 and 4 as a1 and a2, so this order must stay.
        const double c[5] = {d.b0, d.b1, d.b2, d.a1, d.a2};
        for (int i = 0; i < 5; ++i)
            lanes[s][i] = _mm_set1_pd(c[i]);
    }
    reset();
}

void KWeightingStereo::reset() noexcept
{
    shelfState[0] = shelfState[1] = highPassState[0] = highPassState[1] = _mm_setzero_pd();
}
