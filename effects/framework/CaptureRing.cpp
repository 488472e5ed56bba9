#include "effects/framework/CaptureRing.h"

#include "effects/framework/EffectLevels.h"
#include "platform/CpuFeatures.h"

#include <algorithm>
#include <immintrin.h>

namespace
{
/** out = left + right, eight at a time while it can. */
void sumInto(float* out, const float* left, const float* right, int n) noexcept
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        _mm_storeu_ps(out + i, _mm_add_ps(_mm_loadu_ps(left + i), _mm_loadu_ps(right + i)));
        _mm_storeu_ps(out + i + 4, _mm_add_ps(_mm_loadu_ps(left + i + 4), _mm_loadu_ps(right + i + 4)));
    }
    for (; i < n; ++i)
        out[i] = left[i] + right[i];
}

/** The running output peaks of a pass, lane by lane, as `blockPeak` takes them (magnitudes first in each
    max, so a NaN leaves the running peak as it was), and, for a mono channel (whose run reports it), the
    lanes where a magnitude lay above the largest finite float's. Kept as whole registers, so the wide
    form hands them on without a partial store and a wider load. */
struct Measured
{
    __m128 left = _mm_setzero_ps(), right = _mm_setzero_ps();
    __m128i nonFinite = _mm_setzero_si128();
};

/** left and right scaled by gain in place (right left alone when it is left), sums = left + right and
    the scaled block's peaks, four at a time while it can; one form for each case, so the loop itself
    asks nothing. */
template <bool scale, bool mono, bool withSums>
void scaleAndSum(float* sums, float* left, float* right, int n, float gain, Measured& measured) noexcept
{
    const __m128 g = _mm_set1_ps(gain), sign = _mm_set1_ps(-0.0f);
    const __m128i largestFinite = _mm_set1_epi32(0x7f7fffff);
    __m128 peakLeft = measured.left, peakRight = measured.right;
    __m128i nonFinite = measured.nonFinite;
    auto take = [&](__m128 l, __m128 r)
    {
        const __m128 ml = _mm_andnot_ps(sign, l);
        peakLeft = _mm_max_ps(ml, peakLeft);
        if constexpr (mono)
            nonFinite = _mm_or_si128(nonFinite, _mm_cmpgt_epi32(_mm_castps_si128(ml), largestFinite));
        else
            peakRight = _mm_max_ps(_mm_andnot_ps(sign, r), peakRight);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128 l = _mm_loadu_ps(left + i);
        __m128 r = mono ? l : _mm_loadu_ps(right + i);
        if constexpr (scale)
        {
            l = _mm_mul_ps(l, g);
            _mm_storeu_ps(left + i, l);
            if constexpr (mono)
                r = l;
            else
            {
                r = _mm_mul_ps(r, g);
                _mm_storeu_ps(right + i, r);
            }
        }
        if constexpr (withSums)
            _mm_storeu_ps(sums + i, _mm_add_ps(l, r));
        take(l, r);
    }
    // The tail one sample at a time in the lowest lane, the others zero.
    for (; i < n; ++i)
    {
        float l = left[i], r = mono ? l : right[i];
        if constexpr (scale)
        {
            l *= gain;
            left[i] = l;
            if constexpr (mono)
                r = l;
            else
            {
                r *= gain;
                right[i] = r;
            }
        }
        if constexpr (withSums)
            sums[i] = l + r;
        take(_mm_set_ss(l), _mm_set_ss(r));
    }
    measured.left = peakLeft;
    measured.right = mono ? peakLeft : peakRight;
    measured.nonFinite = nonFinite;
}

__attribute__((target("avx2"))) inline __m128 halves(__m256 v) noexcept
{
    return _mm_max_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
}

/** scaleAndSum eight samples to a register on AVX2, the same products, sums and peaks lane by lane, so
    either form gives the same bits; returns how many samples it did (a whole number of eights), leaving
    the rest to the baseline form. Only intrinsics inside, so no library code compiled for AVX2 can
    reach a caller on the baseline. */
template <bool scale, bool mono, bool withSums>
__attribute__((target("avx2"))) int scaleAndSumWide(float* sums, float* left, float* right, int n, float gain,
                                                    Measured& measured) noexcept
{
    const __m256 g = _mm256_set1_ps(gain), sign = _mm256_set1_ps(-0.0f);
    const __m256i largestFinite = _mm256_set1_epi32(0x7f7fffff);
    __m256 peakLeft = _mm256_setzero_ps(), peakRight = _mm256_setzero_ps();
    __m256i nonFinite = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __m256 l = _mm256_loadu_ps(left + i);
        __m256 r = mono ? l : _mm256_loadu_ps(right + i);
        if constexpr (scale)
        {
            l = _mm256_mul_ps(l, g);
            _mm256_storeu_ps(left + i, l);
            if constexpr (mono)
                r = l;
            else
            {
                r = _mm256_mul_ps(r, g);
                _mm256_storeu_ps(right + i, r);
            }
        }
        if constexpr (withSums)
            _mm256_storeu_ps(sums + i, _mm256_add_ps(l, r));
        const __m256 ml = _mm256_andnot_ps(sign, l);
        peakLeft = _mm256_max_ps(ml, peakLeft);
        if constexpr (mono)
            nonFinite =
                _mm256_or_si256(nonFinite, _mm256_cmpgt_epi32(_mm256_castps_si256(ml), largestFinite));
        else
            peakRight = _mm256_max_ps(_mm256_andnot_ps(sign, r), peakRight);
    }
    // Folded to four lanes into what came before; the peaks are never NaN, so the order of the maxima
    // does not matter.
    measured.left = _mm_max_ps(halves(peakLeft), measured.left);
    measured.right = mono ? measured.left : _mm_max_ps(halves(peakRight), measured.right);
    measured.nonFinite =
        _mm_or_si128(measured.nonFinite,
                     _mm_or_si128(_mm256_castsi256_si128(nonFinite), _mm256_extracti128_si256(nonFinite, 1)));
    return i;
}

template <bool scale, bool mono, bool withSums>
void scaleAndSumEither(float* sums, float* left, float* right, int n, float gain, Measured& measured) noexcept
{
    const int done = CpuFeatures::wideKernels()
                         ? scaleAndSumWide<scale, mono, withSums>(sums, left, right, n, gain, measured)
                         : 0;
    if (done < n)
        scaleAndSum<scale, mono, withSums>(withSums ? sums + done : sums, left + done, right + done, n - done,
                                           gain, measured);
}

template <bool withSums>
void scaleAndSumAny(float* sums, float* left, float* right, int n, float gain, Measured& measured) noexcept
{
    const bool scale = gain != 1.0f, mono = left == right;
    if (scale)
        mono ? scaleAndSumEither<true, true, withSums>(sums, left, right, n, gain, measured)
             : scaleAndSumEither<true, false, withSums>(sums, left, right, n, gain, measured);
    else
        mono ? scaleAndSumEither<false, true, withSums>(sums, left, right, n, gain, measured)
             : scaleAndSumEither<false, false, withSums>(sums, left, right, n, gain, measured);
}

void halfInto(float* out, const float* sums, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = sums[i] * 0.5f;
}
} // namespace

CaptureRing::CaptureRing() : samples((size_t) (segmentCount * segmentLength), 0.0f)
{
    for (int s = 0; s < segmentCount; ++s)
    {
        holds[(size_t) s].store(noNumber, std::memory_order_relaxed);
        holdsNow[(size_t) s] = noNumber;
        leastRecent[(size_t) s] = (std::uint8_t) s;
    }
    for (auto& s : segmentFor)
        s.store(0, std::memory_order_relaxed);
    silentTo.fill(segmentLength);
}

void CaptureRing::pushSilence(std::atomic<std::uint32_t>& position, int numSamples) noexcept
{
    auto nothing = [](float*, int, int) {};
    pushRuns<true>(position, numSamples, nothing);
}

void CaptureRing::writeSilence(float* sums, int from, int count) noexcept
{
    const int to = from + count;
    const auto s = (size_t) current;
    if (silentFrom[s] <= from && to <= silentTo[s])
        return;
    std::fill_n(sums, count, 0.0f);
    noteSilent(from, to);
}

void CaptureRing::noteSilent(int from, int to) noexcept
{
    if (from >= to)
        return;
    const auto s = (size_t) current;
    int& lo = silentFrom[s];
    int& hi = silentTo[s];
    if (lo < hi && from <= hi && to >= lo)
    {
        lo = std::min(lo, from);
        hi = std::max(hi, to);
    }
    else if (lo >= hi || to - from > hi - lo)
    {
        lo = from;
        hi = to;
    }
}

void CaptureRing::noteWritten(int from, int to) noexcept
{
    const auto s = (size_t) current;
    int& lo = silentFrom[s];
    int& hi = silentTo[s];
    if (to <= lo || from >= hi)
        return;
    // What is left on either side of the stretch: the longer part is kept.
    if (from - lo >= hi - to)
        hi = from;
    else
        lo = to;
}

void CaptureRing::start(std::uint32_t number, int offset) noexcept
{
    // Of the two least recently started segments neither is in any reader's window by now; a reader
    // holds at most one of them. The claim goes out before the look at the reader's hold, and the
    // reader holds before it looks at the claim, so one of the two always sees the other.
    int pick = 0;
    for (; pick < 2; ++pick)
    {
        const int candidate = leastRecent[(size_t) pick];
        holds[(size_t) candidate].store(number, std::memory_order_seq_cst);
        if (readerHolds.load(std::memory_order_seq_cst) != candidate)
            break;
        holds[(size_t) candidate].store(holdsNow[(size_t) candidate], std::memory_order_seq_cst);
    }
    const int chosen = leastRecent[(size_t) pick];
    std::copy(leastRecent.begin() + pick + 1, leastRecent.end(), leastRecent.begin() + pick);
    leastRecent.back() = (std::uint8_t) chosen;
    holdsNow[(size_t) chosen] = number;
    segmentFor[number & (mapLength - 1)].store((std::uint8_t) chosen, std::memory_order_relaxed);
    // A segment begun in its middle (after a fresh start) has nothing before that point.
    std::fill_n(samples.data() + chosen * segmentLength, offset, 0.0f);
    current = chosen;
    currentNumber = number;
    noteSilent(0, offset);
}

void CaptureRing::restart() noexcept
{
    for (int s = 0; s < segmentCount; ++s)
    {
        holds[(size_t) s].store(noNumber, std::memory_order_relaxed);
        holdsNow[(size_t) s] = noNumber;
    }
    reach.store(0, std::memory_order_relaxed);
    current = -1;
}

void CaptureRing::publish(std::atomic<std::uint32_t>& position, std::uint32_t begin, int numSamples) noexcept
{
    lastEnd = begin + (std::uint32_t) numSamples;
    reach.store(std::min(length, reach.load(std::memory_order_relaxed) + numSamples),
                std::memory_order_relaxed);
    position.store(lastEnd, std::memory_order_release);
}

void CaptureRing::push(std::atomic<std::uint32_t>& position, const float* left, const float* right,
                       int numSamples) noexcept
{
    pushWith(position, numSamples,
             [left, right](float* sums, int from, int count)
             {
                 if (sums != nullptr)
                     sumInto(sums, left + from, right + from, count);
             });
}

bool CaptureRing::copyStretch(std::uint32_t end, int count, float* destination) const
{
    const std::uint32_t first = end - (std::uint32_t) count;
    const std::uint32_t number = (first >> segmentShift) & numberMask;
    const int segment = segmentFor[number & (mapLength - 1)].load(std::memory_order_relaxed);
    readerHolds.store(segment, std::memory_order_seq_cst);
    const bool still = holds[(size_t) segment].load(std::memory_order_seq_cst) == number;
    if (still)
        halfInto(destination, samples.data() + segment * segmentLength + (first & (segmentLength - 1)),
                 count);
    readerHolds.store(-1, std::memory_order_release);
    return still;
}

void CaptureRing::read(const std::atomic<std::uint32_t>& position, float* destination, int count) const
{
    if (count <= 0)
        return;
    const std::scoped_lock oneReader(readers);
    for (int attempt = 0;; ++attempt)
    {
        const std::uint32_t end = position.load(std::memory_order_acquire);
        // What the ring has never held reads as silence.
        const int known = std::min(count, reach.load(std::memory_order_relaxed));
        std::fill(destination, destination + (count - known), 0.0f);
        // Newest stretch first, so what a lapped last attempt leaves silent is only the oldest part.
        int left = known;
        std::uint32_t stretchEnd = end;
        while (left > 0)
        {
            const int inSegment = (int) ((stretchEnd - 1u) & (segmentLength - 1)) + 1;
            const int take = std::min(left, inSegment);
            if (!copyStretch(stretchEnd, take, destination + (count - known) + left - take))
                break;
            left -= take;
            stretchEnd -= (std::uint32_t) take;
        }
        if (left == 0)
            return;
        if (attempt == 2)
        {
            std::fill(destination + (count - known), destination + (count - known) + left, 0.0f);
            return;
        }
    }
}

void scaleAndCapture(CaptureRing* ring, std::atomic<std::uint32_t>& position, float* left, float* right,
                     int numSamples, float gain, BlockPeaks& peaks) noexcept
{
    peaks.measured = false;
    Measured measured;
    if (ring == nullptr)
    {
        // Without a ring and at unity gain there is no pass to measure in.
        if (gain == 1.0f || numSamples <= 0)
            return;
        scaleAndSumAny<false>(nullptr, left, right, numSamples, gain, measured);
    }
    else
    {
        ring->pushWith(position, numSamples,
                       [&](float* sums, int from, int count)
                       {
                           if (sums != nullptr)
                               scaleAndSumAny<true>(sums, left + from, right + from, count, gain, measured);
                           else
                               scaleAndSumAny<false>(nullptr, left + from, right + from, count, gain,
                                                     measured);
                       });
        if (numSamples <= 0)
            return;
    }
    peaks.left = EffectLevels::largestLane(measured.left);
    peaks.right = EffectLevels::largestLane(measured.right);
    peaks.finite = _mm_movemask_epi8(measured.nonFinite) == 0;
    peaks.measured = true;
}
