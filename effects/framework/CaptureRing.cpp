#include "effects/framework/CaptureRing.h"

#include <algorithm>
#include <emmintrin.h>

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

/** left and right scaled by gain in place (right left alone when it is left), and sums = left + right,
    eight at a time while it can; one form for each case, so the loop itself asks nothing. */
template <bool scale, bool mono, bool withSums>
void scaleAndSum(float* sums, float* left, float* right, int n, float gain) noexcept
{
    const __m128 g = _mm_set1_ps(gain);
    auto four = [&](int at)
    {
        __m128 l = _mm_loadu_ps(left + at);
        __m128 r = mono ? l : _mm_loadu_ps(right + at);
        if constexpr (scale)
        {
            l = _mm_mul_ps(l, g);
            _mm_storeu_ps(left + at, l);
            if constexpr (mono)
                r = l;
            else
            {
                r = _mm_mul_ps(r, g);
                _mm_storeu_ps(right + at, r);
            }
        }
        if constexpr (withSums)
            _mm_storeu_ps(sums + at, _mm_add_ps(l, r));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        four(i);
        four(i + 4);
    }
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
    }
}

template <bool withSums>
void scaleAndSumAny(float* sums, float* left, float* right, int n, float gain) noexcept
{
    const bool scale = gain != 1.0f, mono = left == right;
    if (scale)
        mono ? scaleAndSum<true, true, withSums>(sums, left, right, n, gain)
             : scaleAndSum<true, false, withSums>(sums, left, right, n, gain);
    else
        mono ? scaleAndSum<false, true, withSums>(sums, left, right, n, gain)
             : scaleAndSum<false, false, withSums>(sums, left, right, n, gain);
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
                     int numSamples, float gain) noexcept
{
    if (ring == nullptr)
    {
        if (gain != 1.0f)
            scaleAndSumAny<false>(nullptr, left, right, numSamples, gain);
        return;
    }
    ring->pushWith(position, numSamples,
                   [=](float* sums, int from, int count)
                   {
                       if (sums != nullptr)
                           scaleAndSumAny<true>(sums, left + from, right + from, count, gain);
                       else if (gain != 1.0f)
                           scaleAndSumAny<false>(nullptr, left + from, right + from, count, gain);
                   });
}
