#include "effects/framework/EffectLevels.h"

#include "effects/framework/InsertEffect.h"
#include "platform/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <immintrin.h>

using EffectLevels::largestLane;

namespace
{
// Clears the sign bit: the magnitude of four samples in one instruction.
inline __m128 magnitude(__m128 x) noexcept
{
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
}

// The new magnitudes go first: maxps answers with its second operand when either is NaN, so a NaN
// sample leaves the running peak as it was.
inline __m128 raise(__m128 peak, const float* at) noexcept
{
    return _mm_max_ps(magnitude(_mm_loadu_ps(at)), peak);
}

inline float raiseTail(float peak, const float* data, int from, int to) noexcept
{
    for (int i = from; i < to; ++i)
    {
        const float m = std::abs(data[i]);
        peak = m > peak ? m : peak;
    }
    return peak;
}

/** The largest lane of two registers of running peaks. */
__attribute__((target("avx2"))) inline float largestOfBoth(__m256 a, __m256 b) noexcept
{
    const __m256 both = _mm256_max_ps(a, b);
    return largestLane(_mm_max_ps(_mm256_castps256_ps128(both), _mm256_extractf128_ps(both, 1)));
}

// Eight samples per register on AVX2, two running peaks as above; the peak is the same maximum, so either
// form gives the same value. Only intrinsics inside, as any inline library code compiled here for AVX2
// could be chosen by the linker for every caller.
__attribute__((target("avx2"))) float widePeak(const float* data, int numSamples, int& done) noexcept
{
    const __m256 sign = _mm256_set1_ps(-0.0f);
    __m256 a = _mm256_setzero_ps(), b = _mm256_setzero_ps();
    int i = 0;
    for (; i + 16 <= numSamples; i += 16)
    {
        a = _mm256_max_ps(_mm256_andnot_ps(sign, _mm256_loadu_ps(data + i)), a);
        b = _mm256_max_ps(_mm256_andnot_ps(sign, _mm256_loadu_ps(data + i + 8)), b);
    }
    done = i;
    return largestOfBoth(a, b);
}

/** The larger peak of two channels, eight samples of each per register; returns the samples done of
    each (a whole number of eights). */
__attribute__((target("avx2"))) float widePairPeak(const float* left, const float* right, int numSamples,
                                                   int& done) noexcept
{
    const __m256 sign = _mm256_set1_ps(-0.0f);
    __m256 a = _mm256_setzero_ps(), b = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= numSamples; i += 8)
    {
        a = _mm256_max_ps(_mm256_andnot_ps(sign, _mm256_loadu_ps(left + i)), a);
        b = _mm256_max_ps(_mm256_andnot_ps(sign, _mm256_loadu_ps(right + i)), b);
    }
    done = i;
    return largestOfBoth(a, b);
}

/** As widePeak, and whether any magnitude's bits lie above the largest finite float's. */
__attribute__((target("avx2"))) float widePeakAndFinite(const float* data, int numSamples, int& done,
                                                        bool& finite) noexcept
{
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256i largestFinite = _mm256_set1_epi32(0x7f7fffff);
    __m256 a = _mm256_setzero_ps(), b = _mm256_setzero_ps();
    __m256i nonFinite = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= numSamples; i += 16)
    {
        const __m256 ma = _mm256_andnot_ps(sign, _mm256_loadu_ps(data + i));
        const __m256 mb = _mm256_andnot_ps(sign, _mm256_loadu_ps(data + i + 8));
        a = _mm256_max_ps(ma, a);
        b = _mm256_max_ps(mb, b);
        nonFinite = _mm256_or_si256(nonFinite, _mm256_cmpgt_epi32(_mm256_castps_si256(ma), largestFinite));
        nonFinite = _mm256_or_si256(nonFinite, _mm256_cmpgt_epi32(_mm256_castps_si256(mb), largestFinite));
    }
    done = i;
    finite = _mm256_testz_si256(nonFinite, nonFinite) != 0;
    return largestOfBoth(a, b);
}
} // namespace

float blockPeak(const float* data, int numSamples) noexcept
{
    if (data == nullptr || numSamples <= 0)
        return 0.0f;
    if (numSamples >= 16 && CpuFeatures::wideKernels())
    {
        int done = 0;
        const float peak = widePeak(data, numSamples, done);
        return raiseTail(peak, data, done, numSamples);
    }
    // Two running peaks keep two max chains in flight.
    __m128 a = _mm_setzero_ps(), b = _mm_setzero_ps();
    int i = 0;
    for (; i + 8 <= numSamples; i += 8)
    {
        a = raise(a, data + i);
        b = raise(b, data + i + 4);
    }
    if (i + 4 <= numSamples)
    {
        a = raise(a, data + i);
        i += 4;
    }
    return raiseTail(largestLane(_mm_max_ps(a, b)), data, i, numSamples);
}

float blockPeakAndFinite(const float* data, int numSamples, bool& finite) noexcept
{
    finite = true;
    if (data == nullptr || numSamples <= 0)
        return 0.0f;
    if (numSamples >= 16 && CpuFeatures::wideKernels())
    {
        int done = 0;
        bool wideFinite = true;
        const float peak = widePeakAndFinite(data, numSamples, done, wideFinite);
        bool tailFinite = true;
        for (int k = done; k < numSamples; ++k)
            tailFinite = tailFinite && std::isfinite(data[k]);
        finite = wideFinite && tailFinite;
        return raiseTail(peak, data, done, numSamples);
    }
    // A magnitude whose bits lie above the largest finite float's is an infinity or a NaN.
    const __m128i largestFinite = _mm_set1_epi32(0x7f7fffff);
    __m128 a = _mm_setzero_ps(), b = _mm_setzero_ps();
    __m128i nonFinite = _mm_setzero_si128();
    auto take = [&](__m128& peak, const float* at)
    {
        const __m128 m = magnitude(_mm_loadu_ps(at));
        peak = _mm_max_ps(m, peak);
        nonFinite = _mm_or_si128(nonFinite, _mm_cmpgt_epi32(_mm_castps_si128(m), largestFinite));
    };
    int i = 0;
    for (; i + 8 <= numSamples; i += 8)
    {
        take(a, data + i);
        take(b, data + i + 4);
    }
    if (i + 4 <= numSamples)
    {
        take(a, data + i);
        i += 4;
    }
    bool tailFinite = true;
    for (int k = i; k < numSamples; ++k)
        tailFinite = tailFinite && std::isfinite(data[k]);
    finite = tailFinite && _mm_movemask_epi8(nonFinite) == 0;
    return raiseTail(largestLane(_mm_max_ps(a, b)), data, i, numSamples);
}

float stereoBlockPeak(const float* left, const float* right, int numSamples) noexcept
{
    if (left == nullptr || right == nullptr || right == left)
        return blockPeak(left != nullptr ? left : right, numSamples);
    if (numSamples <= 0)
        return 0.0f;
    if (numSamples >= 8 && CpuFeatures::wideKernels())
    {
        int done = 0;
        const float peak = widePairPeak(left, right, numSamples, done);
        return raiseTail(raiseTail(peak, left, done, numSamples), right, done, numSamples);
    }
    __m128 a = _mm_setzero_ps(), b = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        a = raise(a, left + i);
        b = raise(b, right + i);
    }
    const float peak = largestLane(_mm_max_ps(a, b));
    return raiseTail(raiseTail(peak, left, i, numSamples), right, i, numSamples);
}

float stereoPeakDb(const float* left, const float* right, int numSamples) noexcept
{
    return InsertEffect::toDb(stereoBlockPeak(left, right, numSamples));
}

void rampGain(float* left, float* right, int numSamples, float fromGain, float toGain) noexcept
{
    if (fromGain == 1.0f && toGain == 1.0f)
        return;
    const float step = (toGain - fromGain) / (float) std::max(1, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const float g = fromGain + step * (float) (i + 1);
        left[i] *= g;
        right[i] *= g;
    }
}
