#pragma once

#include "jamroom/lib/media/AudioCodec.h"
#include "jamroom/lib/media/DriftEstimator.h"
#include "jamroom/lib/media/MediaFrames.h"
#include "jamroom/lib/media/PlayoutDelay.h"
#include "jamroom/lib/media/StreamResampler.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace norvex::veyra
{

/** The link statistics of one member's stream, read by the room transport. */
struct ReceiveStats
{
    double jitterMs = 0.0, levelMs = 0.0, targetMs = 0.0, rateCorrectionPpm = 0.0, p95Ms = 0.0, p98Ms = 0.0;
    double frameMs = 0.0, pullPeriodMs = 0.0, concealedPercent = 0.0;
    int64_t concealedPeriods = 0;
    bool highLoad = false;
    int64_t queueSwitches = 0;
    int64_t framesReceived[2] = {}, bytes[2] = {}, packets[2] = {};
    double lossPercent[2] = {};
    int64_t overflows = 0, received = 0, concealedFrames = 0, recovered = 0, late = 0, duplicates = 0;
    int64_t underrunEvents = 0, shrinks = 0, resyncs = 0, lost = 0, concealedSamples = 0, playedSamples = 0;
    int64_t hiccupStarts = 0, pulledFrames = 0;
    double levelMsSum = 0.0;
    int64_t stretchedSamples = 0, shrunkSamples = 0, uselessRedundancy = 0, fecRecovered = 0;
    int64_t baselineShiftsAndHolds = 0;
    int64_t lateBurstsPerMinute = 0;
    double smoothedLossPercent = 0.0;
    int64_t hiccupsPerMinute = 0;
    double concealedMsPerMinute = 0.0;
    bool playing = false;
    int frameSamples = 0;
};

/** One remote member's stream: frames arrive on the relay thread with their arrival time, and the audio
    thread plays them out at the device rate.

    In between it reorders by sequence, waits for late frames only as long as the adaptive target allows,
    recovers lost frames from the redundant copy or Opus FEC, conceals the rest, adds or removes whole
    frames when it runs too empty or too full, and resamples with a small correction that follows the
    sender's clock. Every buffer is allocated at construction; create it with new, not on a stack.
*/
class ReceiveBuffer
{
public:
    ReceiveBuffer();

    /** Queues one audio frame (queue 0, or 1 for the room transport's own feed). Thread: the relay
        thread (no locks, no allocation). */
    void push(int queue, const uint8_t* frame, size_t length, int64_t arrivalUs) noexcept;
    /** Fills frames interleaved stereo frames at the output rate; true while playing. Thread: audio (no
        locks, no allocation). */
    bool pull(float* out, int frames) noexcept;
    /** pull, measuring its duration into the load buckets. Thread: audio (no locks, no allocation). */
    bool pullTimed(float* out, int frames) noexcept;

    struct Load
    {
        double maxPullUs = 0.0;
        int32_t maxWork = 0;
    };
    /** The longest pull and most frames produced in one pull over the last seconds (1..15). Thread: any. */
    Load load(int seconds) const noexcept;

    /** Thread: any (plain stores). */
    void setOutputRate(double rate) noexcept { outputRate.store(rate); }
    void setSilenced(bool silenced) noexcept { silencedFlag.store(silenced); }
    void setPlayoutTargetMs(float ms) noexcept { playoutTargetMs.store(ms); }

    /** Thread: any. */
    ReceiveStats statistics() const noexcept;
    /** The feedback record for the sender, compared with the previous call. Thread: one caller (the room
        transport's monitor). */
    FeedbackValues feedback() noexcept;

    /** The buffered audio in samples at 48 kHz. Thread: audio. */
    double bufferedSamples() const noexcept;

private:
    static constexpr int queueSize = 256, slotCount = 128, ringSize = 256, maxFrame = 2880;
    /** At 8 kHz, 1024 output frames take about 6200 input frames, within the resampler's 8192. */
    static constexpr int maxPullChunk = 1024;

    struct Entry
    {
        int64_t arrival = 0;
        uint16_t length = 0;
        uint8_t bytes[mediaframe::maxAudioFrame];
    };

    struct ArrivalQueue
    {
        Entry entries[queueSize];
        std::atomic<uint32_t> written{0}, read{0};
        std::atomic<int64_t> overflowed{0}, bytes{0}, packets{0};
    };

    struct FrameSlot
    {
        bool occupied = false;
        uint8_t kind = 0, channels = 2;
        int16_t seq = 0;
        uint16_t frameSamples = 0, payloadLength = 0, redLength = 0;
        uint8_t redLag = 0;
        uint32_t timestamp = 0;
        uint8_t queue = 0;
        uint8_t payload[mediaframe::maxAudioFrame];
        uint8_t redPayload[mediaframe::maxAudioFrame];
    };

    struct SeqMark
    {
        int16_t seq = 0;
        bool set = false;
    };

    struct LossWindow
    {
        bool valid = false;
        int16_t first = 0, highest = 0;
        int32_t received = 0;
        int64_t start = 0;
    };

    struct LoadBucket
    {
        std::atomic<int64_t> second{-1};
        std::atomic<int32_t> maxPullNs{0}, maxWork{0};
    };

    void ingest() noexcept;
    void ingestFrame(int queue, const AudioFrame& frame, int64_t arrival) noexcept;
    void restart(int16_t seq, bool countResync) noexcept;
    void queueCheck(int queue, int64_t arrival) noexcept;
    void updateLossWindow(int queue, int16_t seq, int64_t arrival) noexcept;
    void takeDelaySample(const AudioFrame& frame, int64_t arrival, bool late) noexcept;
    bool playFrame(int mode) noexcept;
    void resetAfterConcealment() noexcept;
    /** One side of the level correction: wanted past the first limit, now once past the second for the
        hold time and the gap since the last one. */
    void decideCorrection(bool allowed, double excess, double wantAbove, double nowAbove, double holdUs,
                          double lastDone, double gapUs, bool& wanted, bool& now, double& since) noexcept;
    void advanceSeconds() noexcept;
    bool slotHolds(int16_t seq) const noexcept;
    bool laterFramesExist() const noexcept;
    PlayoutDelay::Context delayContext() const noexcept;

    ArrivalQueue queues[2];
    std::atomic<int64_t> lastArrival{0};

    FrameSlot slots[slotCount];
    bool awaitingStart = true, playing = false;
    int16_t nextSeq = 0, highestSeq = 0;
    bool haveHighest = false;
    int32_t frameSamples = 120;
    int32_t consecutiveConcealed = 0, farCount = 0, pendingSkips = 0;
    int16_t resetSeq = 0;
    bool afterReset = false;
    int64_t lateBurstStart = -1, firstLate = -1, lateIgnoreUntil = 0;
    bool hold = false;
    double startHoldUntil = 0.0;
    int rememberedQueue = 0, switchCount = 0;
    int16_t lastLateBurstSeq = 0;
    bool haveLastLateBurst = false;
    int redLagState = 0, fecCredit = 0;

    SeqMark duplicateRing[ringSize], concealedRing[ringSize];

    AudioDecoder decoder;
    float decodeBuffer[2 * maxFrame] = {};
    StreamResampler resampler{8192};
    double energyAverage = 0.0;
    bool wasConcealed = false;
    int32_t concealRun = 0;

    PlayoutDelay delay;
    DriftEstimator drift;
    DriftEstimator::Averages averages;
    double playClock = 0.0, pullPeriodMs = 0.0;
    bool shrinkWanted = false, shrinkNow = false, stretchWanted = false, stretchNow = false;
    double shrinkSince = -1.0, stretchSince = -1.0, urgentSince = -1.0;
    double lastShrink = -1e12, lastStretch = -1e12;

    std::atomic<double> outputRate{48000.0};
    std::atomic<bool> silencedFlag{false};
    std::atomic<float> playoutTargetMs{2.0f};

    LossWindow lossWindows[2];
    std::atomic<float> lossPercent[2] = {0.0f, 0.0f};

    int64_t hiccupBuckets[60] = {}, concealedBuckets[60] = {}, lateBurstBuckets[60] = {};
    int64_t hiccupSum = 0, concealedSum = 0, lateBurstSum = 0;
    int64_t currentSecond = -1;

    // Counters and published values the statistics snapshot reads from another thread.
    std::atomic<int64_t> received{0}, receivedPerQueue[2] = {0, 0}, played{0}, concealedFrames{0},
                                      recovered{0};
    std::atomic<int64_t> fecRecovered{0}, late{0}, duplicates{0}, underrunEvents{0}, underrunFrames{0};
    std::atomic<int64_t> lateConcealed{0}, lostOrSkipped{0}, shrinks{0}, stretchedSamples{0},
        shrunkSamples{0};
    std::atomic<int64_t> resyncs{0}, holdEvents{0}, uselessRedundancy{0}, playedSamples{0},
        concealedSamples{0};
    std::atomic<int64_t> hiccupStarts{0}, pulledFrames{0}, queueSwitches{0}, concealedPeriods{0};
    std::atomic<int32_t> maxLateRun{0};
    int32_t lateRun = 0;
    std::atomic<double> levelMsSum{0.0}, publishedLevelMs{0.0}, publishedTargetMs{2.0}, publishedPpm{0.0};
    std::atomic<double> publishedJitterMs{0.0}, publishedP95{0.0}, publishedP98{0.0},
        publishedPullPeriod{0.0};
    std::atomic<double> publishedConcealedPercent{0.0}, smoothedLoss{0.0};
    std::atomic<int64_t> publishedHiccupsPerMinute{0}, publishedLateBurstsPerMinute{0};
    std::atomic<double> publishedConcealedMsPerMinute{0.0};
    std::atomic<bool> publishedPlaying{false}, publishedHighLoad{false};
    std::atomic<int32_t> publishedFrameSamples{120}, publishedNextSeq{0};
    std::atomic<int64_t> publishedBaselineShifts{0};
    int64_t periodSamples = 0, periodConcealed = 0, periodStartSamples = 0;

    // The feedback record's previous values.
    int64_t previousLost = 0, previousPlayed = 0, previousLate = 0, previousLateNotConcealed = 0;
    int64_t previousUnderrunFrames = 0, previousQueueFrames[2] = {0, 0};

    LoadBucket loadBuckets[16];
    int32_t work = 0;
};

} // namespace norvex::veyra
