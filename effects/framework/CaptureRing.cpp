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

void CaptureRing::push(std::atomic<std::uint32_t>& position, const float* left, const float* right,
                       int numSamples) noexcept
{
    if (numSamples <= 0)
        return;
    const std::uint32_t begin = position.load(std::memory_order_relaxed);
    if (begin != lastEnd || current < 0)
    {
        for (int s = 0; s < segmentCount; ++s)
        {
            holds[(size_t) s].store(noNumber, std::memory_order_relaxed);
            holdsNow[(size_t) s] = noNumber;
        }
        reach.store(0, std::memory_order_relaxed);
        current = -1;
    }
    // A block longer than the ring leaves only its newest samples there.
    const int skipped = std::max(0, numSamples - length);
    std::uint32_t at = begin + (std::uint32_t) skipped;
    for (int done = skipped; done < numSamples;)
    {
        const std::uint32_t number = (at >> segmentShift) & numberMask;
        const int offset = (int) (at & (segmentLength - 1));
        if (current < 0 || number != currentNumber)
            start(number, offset);
        const int run = std::min(numSamples - done, segmentLength - offset);
        sumInto(samples.data() + current * segmentLength + offset, left + done, right + done, run);
        done += run;
        at += (std::uint32_t) run;
    }
    lastEnd = begin + (std::uint32_t) numSamples;
    reach.store(std::min(length, reach.load(std::memory_order_relaxed) + numSamples),
                std::memory_order_relaxed);
    position.store(lastEnd, std::memory_order_release);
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
