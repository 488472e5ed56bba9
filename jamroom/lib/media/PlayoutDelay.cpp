/*
 * Measures how late each frame arrives against a slowly rising floor and derives the playout
 * target from those delays. The caller passes the result of delaySample to recordDelay, which
 * files it in one ring shared by a long and a short histogram. Every 32nd filed delay,
 * updateTarget weighs lateness against waiting and moves the target, or lifts the floor when the
 * whole path got slower.
 */
#include "jamroom/lib/media/PlayoutDelay.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace norvex::veyra
{
namespace
{
constexpr double microsPerSample = 1'000'000.0 / 48000.0;
}

double PlayoutDelay::delaySample(uint32_t ts, int64_t a, int frameSamples) noexcept
{
    if (!initialised)
    {
        lastTs = ts;
        extTs = baseTs = ts;
        baseArrival = a;
        baseUs = prevDelay = 0.0;
        burstHeadTs = extTs;
        lastArrival = a;
        initialised = true;
        return -1.0;
    }
    // The signed difference carries the timestamp across its 32-bit wrap: from 0xFFFFFFF0 to 0x10
    // is +32. An older frame gives a negative step and does not move extTs back.
    const int64_t e = extTs + static_cast<int32_t>(ts - lastTs);
    if (e > extTs)
    {
        extTs = e;
        lastTs = ts;
    }
    // Arrival time elapsed minus media time elapsed: a frame 480 samples on that arrives 13 ms
    // later gives 3000 µs.
    double g = static_cast<double>(a - baseArrival) - static_cast<double>(e - baseTs) * microsPerSample;
    // Frames a queue released together are measured as if they had arrived with the head of their burst.
    const int64_t gap = a - lastArrival;
    // For 120 samples the limit is 750 µs; from 160 samples up it stays at 1000.
    const double burstLimit = std::min(0.3 * frameSamples * microsPerSample, 1000.0);
    if (gap >= 0 && static_cast<double>(gap) < burstLimit && burstHeadTs < e)
        g += static_cast<double>(e - burstHeadTs) * microsPerSample;
    else
        burstHeadTs = e;
    // Moves a sixteenth of the way: a change of 1600 µs lifts a jitter of 0 to 100.
    jitterUs += (std::abs(g - prevDelay) - jitterUs) * 0.0625;
    prevDelay = g;
    lastArrival = std::max(lastArrival, a);
    // The floor creeps up by 300 ppm of elapsed time, so a path that got faster for a moment is forgotten.
    baseUs += static_cast<double>(std::max<int64_t>(gap, 0)) * 3e-4;
    // Keeps the result at 0 or above, so it cannot be taken for the −1 of a first frame.
    baseUs = std::min(baseUs, g);
    return g - baseUs;
}

void PlayoutDelay::removeOldest(DelayHistogram& h) noexcept
{
    if (h.count <= 0)
        return;
    // The bin is looked up in the shared ring, so a sample must leave its histogram before its
    // slot is overwritten.
    --h.bins[ring[h.start].bin];
    h.start = (h.start + 1) % ringSize;
    --h.count;
}

void PlayoutDelay::clearHistograms() noexcept
{
    for (DelayHistogram* h : {&longHistogram, &shortHistogram})
    {
        // Starting at the write position puts the old ring entries out of reach without erasing
        // them.
        h->start = writeIndex;
        h->count = 0;
        std::fill(std::begin(h->bins), std::end(h->bins), 0);
    }
    sampleCounter = 0;
}

void PlayoutDelay::restartDelay() noexcept
{
    initialised = false;
    clearHistograms();
}

double PlayoutDelay::quantile(const DelayHistogram& h, double q) const noexcept
{
    if (h.count == 0)
        return 0.0;
    // Rounded up: of 50 samples, the 0.95 quantile needs 48. The answer is the upper edge of the
    // bin that reaches it.
    const int32_t needed = static_cast<int32_t>(std::ceil(h.count * q));
    int32_t sum = 0;
    for (int k = 0; k < binCount; ++k)
    {
        sum += h.bins[k];
        if (sum >= needed)
            return (k + 1) * 0.5;
    }
    return 512.0;
}

double PlayoutDelay::optimum(const DelayHistogram& h) const noexcept
{
    if (h.count < 32)
        return -1.0;
    int32_t remaining = h.count;
    double bestCost = 0.0;
    int best = -1;
    for (int k = 0; k < binCount; ++k)
    {
        remaining -= h.bins[k];
        // Late frames per mille plus the milliseconds of delay that waiting for them adds.
        const double cost = remaining * 1000.0 / h.count + (k + 1) * 0.5;
        // With 100 samples, 98 within 2 ms and 2 at 20 ms, waiting 2 ms costs 20 + 2 and waiting
        // 20 ms costs 20, so 20 wins. With only 1 late, 12 beats 20. A tie keeps the shorter
        // delay.
        if (best < 0 || cost < bestCost)
        {
            bestCost = cost;
            best = k;
        }
        if (remaining <= 0)
            break;
    }
    return (best + 1) * 0.5;
}

void PlayoutDelay::recordDelay(double d, int frameSamples, int64_t a, bool late,
                               const Context& context) noexcept
{
    const double t = frameSamples * 1000.0 / 48000.0;
    latestArrival = std::max(latestArrival, a);
    // Counted before the test for a negative delay, so a late frame without a measured delay still
    // adds to the load.
    if (late)
    {
        ++lateEvents;
        lastLateTime = a;
    }
    if (windowStart < 0)
        windowStart = a;
    if (a - windowStart >= 2'000'000)
    {
        if (lateEvents >= 3 || jitterUs >= 15000.0 || p98Ms >= 40.0)
        {
            if (a >= highLoadUntil)
                highLoadStart = a;
            // The hold is half the time the state has lasted, within 2 to 15 s: a new one gets 2
            // s, one begun 20 s ago gets 10 s.
            highLoadUntil = a + std::clamp<int64_t>((a - highLoadStart) / 2, 2'000'000, 15'000'000);
        }
        lateEvents = 0;
        windowStart = a;
    }
    if (d < 0.0)
        return;

    // Bins are 500 µs wide: 1700 µs falls in bin 3, and anything from 511.5 ms up in the last.
    const auto bin = static_cast<uint16_t>(std::clamp(std::floor(d / 500.0), 0.0, binCount - 1.0));
    // A full histogram's oldest sample lies in the slot about to be written, so it has to go
    // first.
    for (DelayHistogram* h : {&longHistogram, &shortHistogram})
        if (h->count >= ringSize)
            removeOldest(*h);
    ring[writeIndex] = {a, bin};
    writeIndex = (writeIndex + 1) % ringSize;
    for (DelayHistogram* h : {&longHistogram, &shortHistogram})
    {
        ++h->bins[bin];
        ++h->count;
        while (h->count > 0 && ring[h->start].arrival < a - h->window)
            removeOldest(*h);
    }
    if (++sampleCounter % 32 == 0)
        updateTarget(a, t, context);
}

void PlayoutDelay::updateTarget(int64_t a, double t, const Context& context) noexcept
{
    p95Ms = quantile(longHistogram, 0.95);
    p98Ms = quantile(shortHistogram, 0.98);

    // The recent floor: the smallest delay of the last 2 s, known once an older sample is met.
    double floorMs = -1.0;
    int smallest = binCount;
    int index = (writeIndex - 1 + ringSize) % ringSize;
    for (int i = 0; i < shortHistogram.count; ++i, index = (index - 1 + ringSize) % ringSize)
    {
        if (ring[index].arrival < a - 2'000'000)
        {
            if (smallest < binCount)
                floorMs = 0.5 * smallest;
            break;
        }
        smallest = std::min<int>(smallest, ring[index].bin);
    }
    // Frames of 10 ms need a floor above 20 ms, frames of 2.5 ms one above 5 ms.
    if (floorMs > std::max(2.0 * t, 5.0))
    {
        // Every delay of the last 2 s lies above it: the whole path got slower, not more jittery.
        baseUs += floorMs * 1000.0;
        // The stored delays were measured from the old floor and would distort the new target.
        clearHistograms();
        ++shifts;
        return;
    }
    const double longOptimum = optimum(longHistogram), shortOptimum = optimum(shortHistogram);
    if (longOptimum < 0.0 && shortOptimum < 0.0)
        return;
    double wanted = std::max(longOptimum, shortOptimum) + t + context.pullPeriodMs;
    const double lossPermille = context.smoothedLoss * 1000.0;
    // Waiting for the redundant copy pays only when loss per mille reaches the added milliseconds:
    // at lag 1 and 10 ms frames, from 1 % loss.
    if (context.redundancyLag > 0 && lossPermille >= context.redundancyLag * t)
        wanted += context.redundancyLag * t;
    else if (context.redundancyLag == 0 && context.fecCredit > 0 && lossPermille >= t)
        wanted += t;
    const double lo = std::max(2.0 * t, context.playoutTargetMs);
    // std::clamp needs an upper bound no lower than lo, even when the playout target exceeds 150
    // ms.
    const double hi = std::max(150.0, lo);
    double h = std::clamp(wanted, lo, hi);
    // Compared before targetMs changes; this class sets the flag but does not clear it.
    if (h > targetMs + t)
        raise = true;
    if (h < targetMs)
    {
        // Down gradually: a fifth of the way, at least half a frame per step.
        const double g = targetMs - std::max(0.2 * (targetMs - h), 0.5 * t);
        // From 60 towards 20 ms with 10 ms frames the step is 8, giving 52; from 24 the step of 5
        // would overshoot, so it stops at 20. A rise is taken at once.
        h = std::max(g, h);
    }
    targetMs = std::max(lo, h);
    targetSamples = targetMs * 48.0;
}

} // namespace norvex::veyra
