#include "effects/dynamics-eq/Compressor.h"

#include "effects/framework/EffectLevels.h"
#include "effects/framework/OnePole.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace
{
/** Samples per pass; the block is worked through in chunks of this many on the stack. */
constexpr int chunk = 64;
/** A smoothed gain this close to 0 dB changes a sample by about one unit in its last place. */
constexpr float settledDb = 1.0e-6f;

/** 20 x log10(x) of four positive floats, to about 1e-6 dB; infinity and NaN pass through as
    infinity and NaN, as the library's logarithm gives. x must be at or above the smallest normal float. */
inline __m128 decibels(__m128 x) noexcept
{
    const __m128i bits = _mm_castps_si128(x);
    __m128i exponent = _mm_sub_epi32(_mm_srli_epi32(bits, 23), _mm_set1_epi32(127));
    // The mantissa as a number in [1, 2), then folded into [0.707, 1.414) so the series converges fast.
    __m128 m = _mm_castsi128_ps(
        _mm_or_si128(_mm_and_si128(bits, _mm_set1_epi32(0x007fffff)), _mm_set1_epi32(0x3f800000)));
    const __m128 big = _mm_cmpgt_ps(m, _mm_set1_ps(1.41421356f));
    m = _mm_or_ps(_mm_and_ps(big, _mm_mul_ps(m, _mm_set1_ps(0.5f))), _mm_andnot_ps(big, m));
    exponent = _mm_sub_epi32(exponent, _mm_castps_si128(big)); // a true mask is -1
    // ln(m) = 2 atanh(t) with t = (m - 1) / (m + 1), |t| < 0.172.
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 t = _mm_div_ps(_mm_sub_ps(m, one), _mm_add_ps(m, one));
    const __m128 t2 = _mm_mul_ps(t, t);
    __m128 p = _mm_set1_ps(1.0f / 9.0f);
    p = _mm_add_ps(_mm_mul_ps(p, t2), _mm_set1_ps(1.0f / 7.0f));
    p = _mm_add_ps(_mm_mul_ps(p, t2), _mm_set1_ps(1.0f / 5.0f));
    p = _mm_add_ps(_mm_mul_ps(p, t2), _mm_set1_ps(1.0f / 3.0f));
    p = _mm_add_ps(_mm_mul_ps(p, t2), one);
    const __m128 lnM = _mm_mul_ps(_mm_mul_ps(p, t), _mm_set1_ps(2.0f));
    // 20 log10(2) per octave, 20 / ln(10) per neper.
    const __m128 db = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(exponent), _mm_set1_ps(6.0205999f)),
                                 _mm_mul_ps(lnM, _mm_set1_ps(8.6858896f)));
    const __m128 finite = _mm_cmple_ps(x, _mm_set1_ps(3.40282347e38f)); // false for infinity and NaN
    return _mm_or_ps(_mm_and_ps(finite, db), _mm_andnot_ps(finite, x));
}

/** e^x of four floats, to a few parts in 1e8; exactly 1 at 0. Results below 2^-126 are limited to it, and
    NaN gives that least value too, which the gain state's check then clears. */
inline __m128 exponential(__m128 x) noexcept
{
    __m128 z = _mm_mul_ps(x, _mm_set1_ps(1.44269504f));
    z = _mm_min_ps(_mm_max_ps(z, _mm_set1_ps(-126.0f)), _mm_set1_ps(127.0f));
    const __m128i whole = _mm_cvtps_epi32(z); // rounds to nearest
    const __m128 f = _mm_mul_ps(_mm_sub_ps(z, _mm_cvtepi32_ps(whole)), _mm_set1_ps(0.69314718f));
    // e^f for |f| <= 0.347, Taylor to the seventh power.
    __m128 p = _mm_set1_ps(1.0f / 5040.0f);
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(1.0f / 720.0f));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(1.0f / 120.0f));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(1.0f / 24.0f));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(1.0f / 6.0f));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(0.5f));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(1.0f));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(1.0f));
    const __m128 scale = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(whole, _mm_set1_epi32(127)), 23));
    return _mm_mul_ps(p, scale);
}

/** The static curve: the gain change in dB for a level `over` the threshold, soft within the knee. */
inline __m128 curve(__m128 over, float halfKnee, float knee, float slope) noexcept
{
    const __m128 hk = _mm_set1_ps(halfKnee);
    const __m128 above = knee > 0.0f ? _mm_cmpge_ps(over, hk) : _mm_cmpgt_ps(over, _mm_setzero_ps());
    const __m128 hard = _mm_mul_ps(over, _mm_set1_ps(slope));
    __m128 target = _mm_and_ps(above, hard);
    if (knee > 0.0f)
    {
        const __m128 inKnee =
            _mm_and_ps(_mm_cmpgt_ps(over, _mm_sub_ps(_mm_setzero_ps(), hk)), _mm_cmplt_ps(over, hk));
        const __m128 into = _mm_add_ps(over, hk);
        const __m128 soft =
            _mm_div_ps(_mm_mul_ps(_mm_mul_ps(into, into), _mm_set1_ps(slope)), _mm_set1_ps(2.0f * knee));
        target = _mm_or_ps(_mm_and_ps(inKnee, soft), _mm_andnot_ps(inKnee, target));
    }
    return target;
}
/** The mix formula at a gain of exactly 1, as the full path computes it, so the skipped blocks give the
    same bits. */
void applyUnity(float* data, float wet, int numSamples) noexcept
{
    const __m128 one = _mm_set1_ps(1.0f), wetV = _mm_set1_ps(wet);
    int i = 0;
    for (; i + 4 <= numSamples; i += 4)
    {
        const __m128 a = _mm_loadu_ps(data + i);
        _mm_storeu_ps(data + i, _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(one, a), a), wetV)));
    }
    for (; i < numSamples; ++i)
        data[i] = data[i] + (1.0f * data[i] - data[i]) * wet;
}
} // namespace

void Compressor::prepare(double sampleRate, int)
{
    rate = sampleRate;
    reset();
}

void Compressor::reset()
{
    gainDb = 0.0f;
    keyFilter.reset();
}

void Compressor::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                                int numSamples)
{
    kernel<false>(left, right, keyLeft, keyRight, numSamples);
}

void Compressor::processMono(float* data, int numSamples)
{
    kernel<true>(data, data, nullptr, nullptr, numSamples);
}

template <bool mono>
void Compressor::kernel(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples)
{
    keyFilter.setFrequencies(getParam(keyHp), KeyFilter::lowPassOff, rate);
    const bool filtered = keyFilter.isActive();
    const bool listen = getParam(keyListen) > 0.5f;
    const float attackCoef = onePoleCoefficient(getParam(attack), rate);
    const float releaseCoef = onePoleCoefficient(getParam(release), rate);
    const float attackRest = 1.0f - attackCoef;
    const float releaseRest = 1.0f - releaseCoef;
    const float t = getParam(threshold);
    const float r = getParam(ratio);
    const float k = getParam(knee);
    const float makeupDb = getParam(makeup);
    const float wet = getParam(mix) * 0.01f;
    const float slope = 1.0f / r - 1.0f;
    const float halfKnee = k * 0.5f;
    float minGain = 0.0f;
    float gain = gainDb;

    // Settled below the knee: every target is 0 dB and the smoothed gain is within a float's rounding of
    // it, so it is taken as 0 dB and unity gain through the mix formula is all that is left to do.
    if (std::abs(gain) < settledDb && makeupDb == 0.0f && !filtered && !listen)
    {
        const float* kl = keyLeft != nullptr ? keyLeft : left;
        const float* kr = keyRight != nullptr ? keyRight : right;
        const float peak =
            mono ? blockPeak(kl, numSamples) : std::max(blockPeak(kl, numSamples), blockPeak(kr, numSamples));
        // A margin far above the detector's error of about 1e-6 dB.
        if (20.0f * std::log10(peak + 1.0e-9f) < t - halfKnee - 0.01f)
        {
            applyUnity(left, wet, numSamples);
            if constexpr (!mono)
                applyUnity(right, wet, numSamples);
            gainDb = 0.0f;
            gainReductionDb.store(0.0f, std::memory_order_relaxed);
            return;
        }
    }

    // The detector and the curve run four samples at a time; only the attack/release smoothing is a
    // sample-by-sample recursion. Each chunk is padded to a multiple of four with silence.
    alignas(16) float level[chunk], filteredLeft[chunk], filteredRight[chunk], change[chunk];
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int n = std::min(chunk, numSamples - start);
        const int padded = (n + 3) & ~3;
        float* x = left + start;
        float* y = right + start;
        const float* kl = keyLeft != nullptr ? keyLeft + start : x;
        const float* kr = keyRight != nullptr ? keyRight + start : y;

        if (filtered || listen)
        {
            for (int i = 0; i < n; ++i)
            {
                float a = kl[i], b = kr[i];
                keyFilter.process(a, b);
                filteredLeft[i] = a;
                filteredRight[i] = b;
            }
            kl = filteredLeft;
            kr = filteredRight;
        }
        // A mono block stands for two equal channels, whose key filter states stay equal too.
        if constexpr (mono)
            for (int i = 0; i < n; ++i)
                level[i] = std::abs(kl[i]) + 1.0e-9f;
        else
            for (int i = 0; i < n; ++i)
                level[i] = std::max(std::abs(kl[i]), std::abs(kr[i])) + 1.0e-9f;
        for (int i = n; i < padded; ++i)
            level[i] = 1.0e-9f;

        for (int i = 0; i < padded; i += 4)
        {
            const __m128 over = _mm_sub_ps(decibels(_mm_load_ps(level + i)), _mm_set1_ps(t));
            _mm_store_ps(change + i, curve(over, halfKnee, k, slope));
        }

        for (int i = 0; i < n; ++i)
        {
            const float target = change[i];
            // Both candidates, then the choice, so that the choice does not wait in front of the
            // multiply on the one recursion every sample waits on.
            const float attacked = attackRest * target + attackCoef * gain;
            const float released = releaseRest * target + releaseCoef * gain;
            gain = gain > target ? attacked : released;
            minGain = std::min(minGain, gain);
            change[i] = gain + makeupDb;
        }
        for (int i = n; i < padded; ++i)
            change[i] = 0.0f;

        if (listen)
        {
            std::copy(kl, kl + n, x);
            if constexpr (!mono)
                std::copy(kr, kr + n, y);
            continue;
        }
        const __m128 toNepers = _mm_set1_ps(0.11512925f);
        for (int i = 0; i < padded; i += 4)
            _mm_store_ps(change + i, exponential(_mm_mul_ps(_mm_load_ps(change + i), toNepers)));
        const __m128 wetV = _mm_set1_ps(wet);
        int i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const __m128 g = _mm_load_ps(change + i);
            const __m128 a = _mm_loadu_ps(x + i);
            _mm_storeu_ps(x + i, _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(g, a), a), wetV)));
            if constexpr (!mono)
            {
                const __m128 b = _mm_loadu_ps(y + i);
                _mm_storeu_ps(y + i, _mm_add_ps(b, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(g, b), b), wetV)));
            }
        }
        for (; i < n; ++i)
        {
            const float g = change[i];
            x[i] = x[i] + (g * x[i] - x[i]) * wet;
            if constexpr (!mono)
                y[i] = y[i] + (g * y[i] - y[i]) * wet;
        }
    }

    gainDb = std::isfinite(gain) ? gain : 0.0f;
    gainReductionDb.store(minGain, std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeCompressor()
{
    return makeEffect<Compressor>();
}
