#include "effects/framework/TruePeakHistory.h"

#include "platform/CpuFeatures.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace
{
constexpr int phases = 6;

/** The taps by history position, the six phases of a position side by side (two lanes of padding), so
    one pass over the history sums every phase at once in the same order a phase-by-phase loop would. */
struct InterpolationTable
{
    // The wide path reads each row of eight with one aligned 32-byte load.
    alignas(32) float c[TruePeakHistory::length][8] = {};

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
                c[j][p] = (float) (window * sinc);
            }
    }
};

static_assert(alignof(InterpolationTable) >= 32 && sizeof(float[8]) == 32,
              "every row of the table must start on a 32-byte boundary for _mm256_load_ps");

const InterpolationTable& table() noexcept
{
    static const InterpolationTable t;
    return t;
}

/** The six phases in one eight-lane register: the same products and sums per phase as the four-lane
    form, so both forms give the same bits. Only intrinsics inside (see EffectLevels.cpp). */
__attribute__((target("avx2"))) __m128 widePhases(const float* h, const InterpolationTable& t) noexcept
{
    __m256 sum = _mm256_setzero_ps();
    for (int j = 0; j < TruePeakHistory::length; ++j)
        sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_broadcast_ss(h + j), _mm256_load_ps(t.c[j])));
    const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), sum);
    return _mm_max_ps(_mm256_castps256_ps128(magnitude), _mm256_extractf128_ps(magnitude, 1));
}
} // namespace

float TruePeakHistory::push(float sample) noexcept
{
    // Each sample stands twice, `length` apart, so the newest `length` always lie side by side.
    ring[write] = ring[write + length] = sample;
    write = (write + 1) & (length - 1);
    const float* h = ring + write;

    const auto& t = table();
    if (CpuFeatures::wideKernels())
    {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, widePhases(h, t));
        return std::max({std::abs(h[7]), lanes[0], lanes[1], lanes[2], lanes[3]});
    }
    __m128 low = _mm_setzero_ps(), high = _mm_setzero_ps();
    for (int j = 0; j < length; ++j)
    {
        const __m128 x = _mm_set1_ps(h[j]);
        low = _mm_add_ps(low, _mm_mul_ps(x, _mm_load_ps(t.c[j])));
        high = _mm_add_ps(high, _mm_mul_ps(x, _mm_load_ps(t.c[j] + 4)));
    }
    // The padding lanes sum to zero, so they never raise the peak.
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128 magnitude = _mm_max_ps(_mm_andnot_ps(sign, low), _mm_andnot_ps(sign, high));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, magnitude);
    return std::max({std::abs(h[7]), lanes[0], lanes[1], lanes[2], lanes[3]});
}

void TruePeakHistory::clear() noexcept
{
    std::fill(std::begin(ring), std::end(ring), 0.0f);
    write = 0;
}
