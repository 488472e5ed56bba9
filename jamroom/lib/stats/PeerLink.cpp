#include "jamroom/lib/stats/PeerLink.h"

#include <algorithm>
#include <array>

namespace norvex::veyra
{

RoundTripSummary RoundTripSummary::of(const std::deque<RoundTrip>& history)
{
    RoundTripSummary out;
    constexpr uint32_t ringSize = 128;
    std::array<double, ringSize> ring{};
    uint32_t written = 0;
    for (const RoundTrip& r : history)
    {
        out.peakMs = std::max(out.peakMs, r.ms);
        // The write count indexes the ring unsigned, so it never turns negative or reads outside it.
        ring[written % ringSize] = r.ms;
        ++written;
    }
    const uint32_t kept = std::min(written, ringSize);
    if (kept == 0)
        return out;
    std::sort(ring.begin(), ring.begin() + kept);
    out.baseMs = ring[static_cast<uint32_t>((kept - 1) * 0.1)];
    return out;
}

void DegradedVerdict::update(int64_t period, double concealedPercent, bool playing) noexcept
{
    if (period != periodSeen)
    {
        periodSeen = period;
        if (concealedPercent >= 5.0)
        {
            isDegraded = true;
            recoveries = 0;
        }
        else if (isDegraded && concealedPercent < 2.0)
        {
            if (++recoveries >= 2)
            {
                isDegraded = false;
                recoveries = 0;
            }
        }
        else if (concealedPercent >= 2.0)
            recoveries = 0;
    }
    if (!playing)
    {
        isDegraded = false;
        recoveries = 0;
    }
}

} // namespace norvex::veyra
