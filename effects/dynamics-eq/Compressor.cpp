#include "effects/dynamics-eq/Compressor.h"

#include "effects/dynamics-eq/WideLanes.h"
#include "effects/framework/EffectLevels.h"
#include "effects/framework/OnePole.h"
#include "platform/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>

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
/** What one block's chunks need of the parameters. */
struct ChunkSettings
{
    float threshold, knee, halfKnee, slope;
    float attackCoef, releaseCoef, attackRest, releaseRest;
    float makeupDb, wet;
};

/** One chunk of at most `chunk` samples, four at a time on the baseline instruction set: the detector and
    curve, the attack/release recursion sample by sample, then the gain and the mix unless listening. */
template <bool mono>
void plainChunk(const ChunkSettings& s, float* x, float* y, const float* kl, const float* kr, int n,
                bool listen, float& gain, float& minGain) noexcept
{
    alignas(16) float level[chunk], change[chunk];
    const int padded = (n + 3) & ~3;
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
        const __m128 over = _mm_sub_ps(decibels(_mm_load_ps(level + i)), _mm_set1_ps(s.threshold));
        _mm_store_ps(change + i, curve(over, s.halfKnee, s.knee, s.slope));
    }

    float g = gain, least = minGain;
    for (int i = 0; i < n; ++i)
    {
        const float target = change[i];
        // Both candidates, then the choice, so that the choice does not wait in front of the
        // multiply on the one recursion every sample waits on.
        const float attacked = s.attackRest * target + s.attackCoef * g;
        const float released = s.releaseRest * target + s.releaseCoef * g;
        g = g > target ? attacked : released;
        least = std::min(least, g);
        change[i] = g + s.makeupDb;
    }
    gain = g;
    minGain = least;
    if (listen)
        return;
    for (int i = n; i < padded; ++i)
        change[i] = 0.0f;

    const __m128 toNepers = _mm_set1_ps(0.11512925f);
    for (int i = 0; i < padded; i += 4)
        _mm_store_ps(change + i, exponential(_mm_mul_ps(_mm_load_ps(change + i), toNepers)));
    const __m128 wetV = _mm_set1_ps(s.wet);
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 gv = _mm_load_ps(change + i);
        const __m128 a = _mm_loadu_ps(x + i);
        _mm_storeu_ps(x + i, _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(gv, a), a), wetV)));
        if constexpr (!mono)
        {
            const __m128 b = _mm_loadu_ps(y + i);
            _mm_storeu_ps(y + i, _mm_add_ps(b, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(gv, b), b), wetV)));
        }
    }
    for (; i < n; ++i)
    {
        const float gv = change[i];
        x[i] = x[i] + (gv * x[i] - x[i]) * s.wet;
        if constexpr (!mono)
            y[i] = y[i] + (gv * y[i] - y[i]) * s.wet;
    }
}

/** How far eight positive levels lie above a threshold, in dB: 20 x log10(x) less the threshold, to
    about 5e-6 dB; infinity and NaN pass through as infinity and NaN. The octaves come from the exponent
    and the rest from a polynomial of 20 log10(1 + u) in the mantissa less 1, u in [0, 1) (fitted at the
    Chebyshev nodes of degree 7, within 5e-6 dB in single precision), which needs no division and has a
    short chain; the threshold is its constant term. x must be at or above the smallest normal float. */
TESSARO_WIDE inline __m256 overWide(__m256 x, __m256 minusThreshold) noexcept
{
    const __m256i bits = _mm256_castps_si256(x);
    const __m256 octaves =
        _mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_srli_epi32(bits, 23), _mm256_set1_epi32(127)));
    const __m256 u = _mm256_sub_ps(
        _mm256_castsi256_ps(_mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x007fffff)),
                                            _mm256_set1_epi32(0x3f800000))),
        _mm256_set1_ps(1.0f));
    __m256 p = _mm256_set1_ps(0.0869395882f);
    p = _mm256_fmadd_ps(p, u, _mm256_set1_ps(-0.455466658f));
    p = _mm256_fmadd_ps(p, u, _mm256_set1_ps(1.13640475f));
    p = _mm256_fmadd_ps(p, u, _mm256_set1_ps(-1.93839407f));
    p = _mm256_fmadd_ps(p, u, _mm256_set1_ps(2.84224653f));
    p = _mm256_fmadd_ps(p, u, _mm256_set1_ps(-4.33673477f));
    p = _mm256_fmadd_ps(p, u, _mm256_set1_ps(8.6856041f));
    // 20 log10(2) dB per octave.
    const __m256 over =
        _mm256_fmadd_ps(octaves, _mm256_set1_ps(6.0205999f), _mm256_fmadd_ps(p, u, minusThreshold));
    const __m256 finite = _mm256_cmp_ps(x, _mm256_set1_ps(3.40282347e38f), _CMP_LE_OQ);
    return _mm256_blendv_ps(x, over, finite);
}

/** The linear gain of eight gains in dB with the makeup added, to about 3e-7 of itself; exactly 1 at 0 dB.
    The octaves (log2(10) / 20 to the dB) go into the exponent and the fraction, within half an octave,
    through a polynomial of 2^f of degree 5 (fitted at the Chebyshev nodes, its constant term held at 1;
    within 3e-7 of itself in single precision). Results below 2^-126 are limited to it, and NaN gives that
    least value too, which the gain state's check then clears. */
TESSARO_WIDE inline __m256 gainWide(__m256 gainDb, __m256 makeupOctaves) noexcept
{
    __m256 z = _mm256_fmadd_ps(gainDb, _mm256_set1_ps(0.166096405f), makeupOctaves);
    z = _mm256_min_ps(_mm256_max_ps(z, _mm256_set1_ps(-126.0f)), _mm256_set1_ps(127.0f));
    const __m256i whole = _mm256_cvtps_epi32(z); // rounds to nearest
    const __m256 f = _mm256_sub_ps(z, _mm256_cvtepi32_ps(whole));
    __m256 p = _mm256_set1_ps(0.00133908633f);
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(0.00967603177f));
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(0.0555035695f));
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(0.240221068f));
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(0.693147182f));
    p = _mm256_fmadd_ps(p, f, _mm256_set1_ps(1.0f));
    const __m256 scale =
        _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_add_epi32(whole, _mm256_set1_epi32(127)), 23));
    return _mm256_mul_ps(p, scale);
}

/** The static curve above, eight at a time, with the block's constants in registers; the knee's division
    is a multiply by its reciprocal. Below the knee the distance into it is held at 0 before it is
    squared, so the soft part needs no test of its own. */
struct CurveWide
{
    __m256 halfKnee, slope, softScale;
    bool soft;

    TESSARO_WIDE static CurveWide of(float halfKnee, float knee, float slope) noexcept
    {
        return {_mm256_set1_ps(halfKnee), _mm256_set1_ps(slope),
                _mm256_set1_ps(knee > 0.0f ? slope / (2.0f * knee) : 0.0f), knee > 0.0f};
    }

    TESSARO_WIDE __m256 operator()(__m256 over) const noexcept
    {
        const __m256 hard = _mm256_mul_ps(over, slope);
        if (!soft)
            return _mm256_and_ps(_mm256_cmp_ps(over, _mm256_setzero_ps(), _CMP_GT_OQ), hard);
        // The second operand is what a NaN gives: nothing.
        const __m256 into = _mm256_max_ps(_mm256_add_ps(over, halfKnee), _mm256_setzero_ps());
        const __m256 inKnee = _mm256_mul_ps(_mm256_mul_ps(into, into), softScale);
        return _mm256_blendv_ps(inKnee, hard, _mm256_cmp_ps(over, halfKnee, _CMP_GE_OQ));
    }
};

/** One sample of the attack/release recursion, kept in the low lane of a register; each candidate is one
    fused multiply-add. Both lie between the gain and its target, the one with the shorter time nearer the
    target, so the one the direction asks for (the attack while more reduction is wanted) is the smaller
    of the two when the attack is the shorter and the larger when it is the longer: a minimum or maximum
    makes the choice without the test, and from one gain to the next there is a multiply-add and that.
    Where the two candidates round to within a few units in their last place of each other the choice may
    go the other way, by less than the recursion's own rounding. The other lanes carry nothing:
    whole-register operations leave the compiler free to take each part straight into its multiply-add
    without copying a register. */
template <bool attackShorter>
TESSARO_WIDE inline __m128 smoothStep(__m128 g, __m128 attackCoef, __m128 releaseCoef,
                                      const float* attackPart, const float* releasePart, int i) noexcept
{
    const __m128 attacked = _mm_fmadd_ps(attackCoef, g, _mm_load_ss(attackPart + i));
    const __m128 released = _mm_fmadd_ps(releaseCoef, g, _mm_load_ss(releasePart + i));
    return attackShorter ? _mm_min_ps(attacked, released) : _mm_max_ps(attacked, released);
}

/** The wet part mixed in: x + (g x - x) wet, or the gained sample alone when all of it is wet. */
TESSARO_WIDE inline __m256 mixWide(__m256 gain, __m256 x, __m256 wet, bool allWet) noexcept
{
    return allWet ? _mm256_mul_ps(gain, x) : _mm256_fmadd_ps(_mm256_fmsub_ps(gain, x, x), wet, x);
}

/** mixWide on the up to eight samples at `at`, written back in place; returns all eight lanes of the
    result. A masked store is slow on some processors, so a short tail goes through the stack; its lanes
    past the end load as 0 and so measure as silence. */
TESSARO_WIDE inline __m256 mixInPlace(__m256 gain, float* at, int count, __m256 wet, bool allWet) noexcept
{
    if (count >= 8)
    {
        const __m256 out = mixWide(gain, _mm256_loadu_ps(at), wet, allWet);
        _mm256_storeu_ps(at, out);
        return out;
    }
    const __m256 out = mixWide(gain, _mm256_maskload_ps(at, WideLanes::first(count)), wet, allWet);
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, out);
    std::copy(lanes, lanes + count, at);
    return out;
}

/** The smallest lane, where no lane is NaN. */
TESSARO_WIDE inline float smallestLane(__m256 v) noexcept
{
    __m128 m = _mm_min_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    m = _mm_min_ps(m, _mm_movehl_ps(m, m));
    return _mm_cvtss_f32(_mm_min_ss(m, _mm_shuffle_ps(m, m, 1)));
}

/** The largest lane of a running peak. */
TESSARO_WIDE inline float largestLane(__m256 v) noexcept
{
    return EffectLevels::largestLane(_mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1)));
}

/** The run above on AVX2 and FMA, eight samples a group, for any length. The groups go through three
    stages at once: the detector and curve of one group, the recursion of the one before it and the gain
    and mix of the one two back, so the vector work fills the time the recursion's latency leaves. The
    output's peaks (and, for the mono form, whether it is finite) are measured on the way and raised into
    `peaks`, as `blockPeak` measures them. A last, short group is padded, and its lanes round as full ones
    do, so the output does not depend on where blocks end. */
template <bool mono, bool attackShorter>
TESSARO_WIDE void wideRun(const ChunkSettings& s, float* x, float* y, const float* kl, const float* kr, int n,
                          bool listen, float& gain, float& minGain, BlockPeaks& peaks) noexcept
{
    alignas(32) float attackPart[4][8], releasePart[4][8], smoothed[4][8];
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 floorLevel = _mm256_set1_ps(1.0e-9f), minusThreshold = _mm256_set1_ps(-s.threshold);
    const __m256 attackRest = _mm256_set1_ps(s.attackRest), releaseRest = _mm256_set1_ps(s.releaseRest);
    const __m256 makeupOctaves = _mm256_set1_ps(s.makeupDb * 0.166096405f);
    const __m256 wet = _mm256_set1_ps(s.wet);
    const bool allWet = s.wet == 1.0f;
    const __m256i largestFinite = _mm256_set1_epi32(0x7f7fffff);
    const CurveWide curve = CurveWide::of(s.halfKnee, s.knee, s.slope);
    const __m128 attackCoef = _mm_set1_ps(s.attackCoef), releaseCoef = _mm_set1_ps(s.releaseCoef);
    __m128 g = _mm_set_ss(gain);
    // The least gain of whole groups is taken eight at a time after the recursion, that of a short last
    // group sample by sample in it.
    __m128 tailLeast = _mm_set_ss(minGain);
    __m256 least = _mm256_set1_ps(minGain);
    __m256 peakLeft = _mm256_setzero_ps(), peakRight = _mm256_setzero_ps();
    __m256i nonFinite = _mm256_setzero_si256();
    const int groups = (n + 7) / 8;

    for (int group = 0; group < groups + 2; ++group)
    {
        if (group < groups)
        {
            const int at = group * 8;
            __m256 left8, right8;
            if (n - at >= 8)
            {
                left8 = _mm256_loadu_ps(kl + at);
                right8 = mono ? left8 : _mm256_loadu_ps(kr + at);
            }
            else
            {
                const __m256i lanes = WideLanes::first(n - at);
                left8 = _mm256_maskload_ps(kl + at, lanes);
                right8 = mono ? left8 : _mm256_maskload_ps(kr + at, lanes);
            }
            __m256 level = _mm256_and_ps(left8, magnitude);
            if constexpr (!mono)
                level = _mm256_max_ps(level, _mm256_and_ps(right8, magnitude));
            const __m256 over = overWide(_mm256_add_ps(level, floorLevel), minusThreshold);
            const __m256 change = curve(over);
            const int slot = group & 3;
            _mm256_store_ps(attackPart[slot], _mm256_mul_ps(change, attackRest));
            _mm256_store_ps(releasePart[slot], _mm256_mul_ps(change, releaseRest));
        }
        if (group >= 1 && group <= groups)
        {
            const int at = (group - 1) * 8, slot = (group - 1) & 3;
            if (n - at >= 8)
#pragma GCC unroll 8
                for (int i = 0; i < 8; ++i)
                {
                    g = smoothStep<attackShorter>(g, attackCoef, releaseCoef, attackPart[slot],
                                                  releasePart[slot], i);
                    _mm_store_ss(smoothed[slot] + i, g);
                }
            else
                for (int i = 0; i < n - at; ++i)
                {
                    g = smoothStep<attackShorter>(g, attackCoef, releaseCoef, attackPart[slot],
                                                  releasePart[slot], i);
                    _mm_store_ss(smoothed[slot] + i, g);
                    tailLeast = _mm_min_ss(g, tailLeast);
                }
        }
        // A group behind the recursion, so its scalar stores have left for the cache before the vector
        // load reads them.
        if (group < 2)
            continue;
        const int at = (group - 2) * 8, slot = (group - 2) & 3, count = n - at;
        const __m256 smoothed8 = _mm256_load_ps(smoothed[slot]);
        if (count >= 8)
            least = _mm256_min_ps(smoothed8, least);
        if (listen)
            continue;
        const __m256 gain8 = gainWide(smoothed8, makeupOctaves);
        const __m256 outA = mixInPlace(gain8, x + at, count, wet, allWet);
        const __m256 magnitudeA = _mm256_and_ps(outA, magnitude);
        peakLeft = _mm256_max_ps(magnitudeA, peakLeft);
        if constexpr (mono)
            nonFinite = _mm256_or_si256(nonFinite,
                                        _mm256_cmpgt_epi32(_mm256_castps_si256(magnitudeA), largestFinite));
        else
            peakRight = _mm256_max_ps(_mm256_and_ps(mixInPlace(gain8, y + at, count, wet, allWet), magnitude),
                                      peakRight);
    }
    gain = _mm_cvtss_f32(g);
    minGain = std::min(smallestLane(least), _mm_cvtss_f32(tailLeast));
    peaks.left = std::max(peaks.left, largestLane(peakLeft));
    if constexpr (mono)
    {
        peaks.right = peaks.left;
        peaks.finite = peaks.finite && _mm256_testz_si256(nonFinite, nonFinite) != 0;
    }
    else
        peaks.right = std::max(peaks.right, largestLane(peakRight));
}

/** The wide run with the recursion's choice for the block's times. */
template <bool mono>
TESSARO_WIDE void wideRun(const ChunkSettings& s, float* x, float* y, const float* kl, const float* kr, int n,
                          bool listen, float& gain, float& minGain, BlockPeaks& peaks) noexcept
{
    if (s.attackCoef <= s.releaseCoef)
        wideRun<mono, true>(s, x, y, kl, kr, n, listen, gain, minGain, peaks);
    else
        wideRun<mono, false>(s, x, y, kl, kr, n, listen, gain, minGain, peaks);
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
    // Two exponentials, worked out again only when a parameter changed.
    if (paramsChangedSince(coefficientsSeen, rate))
    {
        cachedAttackCoef = onePoleCoefficient(getParam(attack), rate);
        cachedReleaseCoef = onePoleCoefficient(getParam(release), rate);
    }
    const float attackCoef = cachedAttackCoef;
    const float releaseCoef = cachedReleaseCoef;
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
    float gain = detectorState.gainDb;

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
            detectorState.gainDb = 0.0f;
            gainReductionDb.store(0.0f, std::memory_order_relaxed);
            return;
        }
    }

    const ChunkSettings settings{.threshold = t,
                                 .knee = k,
                                 .halfKnee = halfKnee,
                                 .slope = slope,
                                 .attackCoef = attackCoef,
                                 .releaseCoef = releaseCoef,
                                 .attackRest = attackRest,
                                 .releaseRest = releaseRest,
                                 .makeupDb = makeupDb,
                                 .wet = wet};
    // The wide form measures the output's peaks in its last pass, so the base need not scan it again.
    BlockPeaks peaks;
    if (CpuFeatures::wideKernels() && !filtered && !listen)
    {
        wideRun<mono>(settings, left, right, keyLeft != nullptr ? keyLeft : left,
                      keyRight != nullptr ? keyRight : right, numSamples, false, gain, minGain, peaks);
        peaks.measured = true;
    }
    else
    {
        // With a key filter the block goes through in chunks on the stack.
        const bool wide = CpuFeatures::wideKernels();
        alignas(16) float filteredLeft[chunk], filteredRight[chunk];
        for (int start = 0; start < numSamples; start += chunk)
        {
            const int n = std::min(chunk, numSamples - start);
            float* x = left + start;
            float* y = right + start;
            const float* kl = keyLeft != nullptr ? keyLeft + start : x;
            const float* kr = keyRight != nullptr ? keyRight + start : y;

            if (filtered || listen)
            {
                keyFilter.processRun(kl, kr, filteredLeft, filteredRight, n);
                kl = filteredLeft;
                kr = filteredRight;
            }
            if (wide)
                wideRun<mono>(settings, x, y, kl, kr, n, listen, gain, minGain, peaks);
            else
                plainChunk<mono>(settings, x, y, kl, kr, n, listen, gain, minGain);
            if (listen)
            {
                std::copy(kl, kl + n, x);
                if constexpr (!mono)
                    std::copy(kr, kr + n, y);
            }
        }
        peaks.measured = wide && !listen;
    }
    tellOutputPeaks(peaks);

    detectorState.gainDb = std::isfinite(gain) ? gain : 0.0f;
    gainReductionDb.store(minGain, std::memory_order_relaxed);
}

bool Compressor::restsOnSilence() const noexcept
{
    // Silence keeps it on its settled way (below the knee, no makeup, the key unfiltered and not
    // listened to), which passes silence on and leaves the gain and its reading at 0 dB.
    return detectorState.gainDb == 0.0f && gainReductionDb.load(std::memory_order_relaxed) == 0.0f &&
           getParam(makeup) == 0.0f && !keyFilter.isActive() && getParam(keyListen) <= 0.5f;
}

std::unique_ptr<InsertEffect> makeCompressor()
{
    return makeEffect<Compressor>();
}
