#pragma once

#include "jamroom/lib/clock/ClockModel.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

namespace norvex::veyra
{

/** One round trip of a clock ping, at its arrival time. */
struct RoundTrip
{
    int64_t atUs = 0;
    double ms = 0.0;
};

/** The largest and the tenth-percentile round trip of a history. */
struct RoundTripSummary
{
    double peakMs = 0.0;
    double baseMs = 0.0;

    /** Over the whole history for the peak and its latest 128 entries for the base. Thread: any. */
    static RoundTripSummary of(const std::deque<RoundTrip>& history);
};

/** Whether a member's stream counts as degraded: 5 % concealed frames start it, two updates in a row
    under 2 % end it. */
class DegradedVerdict
{
public:
    /** One look at the receive buffer's statistics; only a new concealment period counts. */
    void update(int64_t period, double concealedPercent, bool playing) noexcept;
    bool degraded() const noexcept { return isDegraded; }

private:
    bool isDegraded = false;
    int32_t recoveries = 0;
    int64_t periodSeen = 0;
};

/** A member's clock model and round-trip history, under its own clock mutex. */
struct PeerClock
{
    std::mutex mutex;
    ClockModel model;
    std::deque<RoundTrip> history;
};

/** The figures the room transport keeps about one member's link. Monitor-thread fields are plain; the
    ones the relay thread writes are atomic. */
struct PeerLink
{
    int64_t fastPingsUntil = 0;
    int32_t routeChangesSeen = 0;
    int64_t lastPingAt = 0, lastFeedbackAt = 0;
    std::atomic<uint16_t> pingId{0};
    std::atomic<double> smoothedRttMs{0.0};
    std::atomic<double> receiveKbps{0.0};
    int64_t receivedVolumeSeen = 0;
    DegradedVerdict verdict;
    int64_t lastRejoinRequestAt = 0;
    /** The latest LinkState, as its int. */
    std::atomic<int> state{4};
    std::atomic<int32_t> lossPermille{0}, smoothedLossPermille{0}, jitterUs{0}, latePermille{0}, silentRun{0};
    std::atomic<int32_t> reportedDelay{-1};
    std::atomic<int64_t> feedbackAt{0};
    std::mutex reportLock;
    int64_t lateAtReport = 0, underrunsAtReport = 0;
};

} // namespace norvex::veyra
