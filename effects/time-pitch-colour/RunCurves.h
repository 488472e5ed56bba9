#pragma once

#include <emmintrin.h>
#include <numbers>

/** Curves of the colour effects for four floats at once, on the x86-64 baseline: each within 3e-7 of
    the C library's over every float, below what the effects' own float arithmetic keeps. */
namespace RunCurves
{
/** e^y for y within [-80, 80], four at a time: 2^k e^r with |r| at most ln 2 / 2 (ln 2 taken in two
    parts, so r is exact) and e^r by its series to r^7, which leaves 5e-9 of it out. */
inline __m128 exp4(__m128 y) noexcept
{
    const __m128i k = _mm_cvtps_epi32(_mm_mul_ps(y, _mm_set1_ps(1.44269504f)));
    const __m128 kf = _mm_cvtepi32_ps(k);
    const __m128 r = _mm_sub_ps(_mm_sub_ps(y, _mm_mul_ps(kf, _mm_set1_ps(0.693145751953125f))),
                                _mm_mul_ps(kf, _mm_set1_ps(1.42860682e-6f)));
    __m128 p = _mm_set1_ps(1.0f / 5040.0f);
    for (const float c : {1.0f / 720.0f, 1.0f / 120.0f, 1.0f / 24.0f, 1.0f / 6.0f, 0.5f, 1.0f, 1.0f})
        p = _mm_add_ps(_mm_mul_ps(p, r), _mm_set1_ps(c));
    return _mm_mul_ps(p, _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(k, _mm_set1_epi32(127)), 23)));
}

inline __m128 withSignOf(__m128 magnitude, __m128 of) noexcept
{
    const __m128 sign = _mm_set1_ps(-0.0f);
    return _mm_or_ps(magnitude, _mm_and_ps(of, sign));
}

inline __m128 selectPs(__m128 mask, __m128 a, __m128 b) noexcept
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

/** tanh: below 0.55 its odd series to x^15 (the next term is 2e-8 there), above it 1 - 2 / (e^2x + 1);
    beyond 9 it is 1 to a float. */
inline __m128 tanh4(__m128 x) noexcept
{
    const __m128 a = _mm_min_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), x), _mm_set1_ps(9.0f));
    const __m128 x2 = _mm_mul_ps(x, x);
    __m128 series = _mm_set1_ps(-929569.0f / 638512875.0f);
    for (const float c : {21844.0f / 6081075.0f, -1382.0f / 155925.0f, 62.0f / 2835.0f, -17.0f / 315.0f,
                          2.0f / 15.0f, -1.0f / 3.0f})
        series = _mm_add_ps(_mm_mul_ps(series, x2), _mm_set1_ps(c));
    series = _mm_add_ps(x, _mm_mul_ps(_mm_mul_ps(x, x2), series));
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 far =
        _mm_sub_ps(one, _mm_div_ps(_mm_set1_ps(2.0f), _mm_add_ps(exp4(_mm_add_ps(a, a)), one)));
    return selectPs(_mm_cmplt_ps(a, _mm_set1_ps(0.55f)), series, withSignOf(far, x));
}

/** atan: |x| above 1 by pi/2 - atan(1/|x|), then above tan(pi/8) by pi/4 + atan((t - 1)/(t + 1)), so
    the series to t^15 meets at most tan(pi/8), where the next term is 2e-8. */
inline __m128 atan4(__m128 x) noexcept
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 a = _mm_andnot_ps(_mm_set1_ps(-0.0f), x);
    const __m128 beyondOne = _mm_cmpgt_ps(a, one);
    const __m128 t1 = selectPs(beyondOne, _mm_div_ps(one, a), a);
    const __m128 upper = _mm_cmpgt_ps(t1, _mm_set1_ps(0.41421356f));
    const __m128 t = selectPs(upper, _mm_div_ps(_mm_sub_ps(t1, one), _mm_add_ps(t1, one)), t1);
    const __m128 t2 = _mm_mul_ps(t, t);
    __m128 series = _mm_set1_ps(-1.0f / 15.0f);
    for (const float c : {1.0f / 13.0f, -1.0f / 11.0f, 1.0f / 9.0f, -1.0f / 7.0f, 1.0f / 5.0f, -1.0f / 3.0f})
        series = _mm_add_ps(_mm_mul_ps(series, t2), _mm_set1_ps(c));
    series = _mm_add_ps(t, _mm_mul_ps(_mm_mul_ps(t, t2), series));
    __m128 r = _mm_add_ps(series, _mm_and_ps(upper, _mm_set1_ps(std::numbers::pi_v<float> * 0.25f)));
    r = selectPs(beyondOne, _mm_sub_ps(_mm_set1_ps(std::numbers::pi_v<float> * 0.5f), r), r);
    return withSignOf(r, x);
}
} // namespace RunCurves
