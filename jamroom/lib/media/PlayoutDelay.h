#pragma once

#include <cstdint>

namespace norvex::veyra
{

/** The delay side of a member's stream: relative one-way delay and jitter of each audio frame, two delay
    histograms (10 s and 5 s), the adaptive playout target derived from them, the high-load state of a
    spiky network and the baseline shift when the whole path got slower.

    Thread: audio (no locks, no allocation); every array is inline.
*/
class PlayoutDelay
{
public:
    /** What the receive buffer adds to the target computation. */
    struct Context
    {
        double pullPeriodMs = 0.0;
        /** Smoothed loss as a fraction. */
        double smoothedLoss = 0.0;
        /** Redundancy lag of the last frame, 0 without redundancy. */
        int redundancyLag = 0;
        /** Frames of in-band FEC credit left. */
        int fecCredit = 0;
        double playoutTargetMs = 2.0;
    };

    /** Relative delay of a frame in µs above the recent minimum, or −1 for the first after a restart. */
    double delaySample(uint32_t timestamp, int64_t arrivalUs, int frameSamples) noexcept;
    /** Feeds a delay to the histograms, the high-load state, the baseline and the target. */
    void recordDelay(double delayUs, int frameSamples, int64_t arrivalUs, bool late,
                     const Context& context) noexcept;
    /** Forgets the reference and both histograms. */
    void restartDelay() noexcept;
    /** Forgets only the reference; the histograms stay. */
    void uninitialise() noexcept { initialised = false; }
    void clearHistograms() noexcept;
    void clearBurstHead() noexcept { burstHeadTs = 0; }

    bool highLoad() const noexcept { return latestArrival < highLoadUntil; }
    double jitterMs() const noexcept { return jitterUs / 1000.0; }
    double jitterMicros() const noexcept { return jitterUs; }
    double p95() const noexcept { return p95Ms; }
    double p98() const noexcept { return p98Ms; }
    int64_t baselineShifts() const noexcept { return shifts; }

    /** The adaptive target, never below the playout target. */
    double targetMs = 2.0;
    double targetSamples = 96.0;
    /** Set when the target rose by more than a frame: the buffer then inserts time instead of skipping. */
    bool raise = false;

private:
    static constexpr int ringSize = 8192, binCount = 1024;

    struct Sample
    {
        int64_t arrival = 0;
        uint16_t bin = 0;
    };

    struct DelayHistogram
    {
        int64_t window = 0;
        int32_t start = 0;
        int32_t count = 0;
        int32_t bins[binCount] = {};
    };

    void removeOldest(DelayHistogram& h) noexcept;
    double quantile(const DelayHistogram& h, double q) const noexcept;
    double optimum(const DelayHistogram& h) const noexcept;
    void updateTarget(int64_t arrival, double frameMs, const Context& context) noexcept;

    bool initialised = false;
    uint32_t lastTs = 0;
    int64_t extTs = 0, baseTs = 0, baseArrival = 0, lastArrival = 0, burstHeadTs = 0;
    double prevDelay = 0.0, jitterUs = 0.0, baseUs = 0.0;

    Sample ring[ringSize];
    int32_t writeIndex = 0;
    DelayHistogram longHistogram{10'000'000}, shortHistogram{5'000'000};
    int32_t sampleCounter = 0;
    double p95Ms = 0.0, p98Ms = 0.0;

    int32_t lateEvents = 0;
    int64_t lastLateTime = 0, windowStart = -1, highLoadUntil = 0, highLoadStart = 0, latestArrival = 0;
    int64_t shifts = 0;
};

} // namespace norvex::veyra
