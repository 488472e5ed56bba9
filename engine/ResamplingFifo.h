#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/** A lock-free stereo FIFO between two clocks: one producer writes frames at its own rate, one consumer
    reads them at another rate through a windowed-sinc resampler that slowly corrects the drift between
    the clocks, so that the fill level stays near a target and neither side ever waits.

    The producer only ever overwrites old frames and never looks at the consumer; the consumer falls
    silent while too little is buffered and starts again once a target distance has built up. The ring's
    samples are only ever stored and loaded as atomics (`std::atomic_ref`): a producer that runs a whole
    ring ahead while the consumer reads (a consumer's device thread held up) overwrites frames that read
    is using, and the consumer then finds so and plays silence for that block instead of the mixture.

    Streams of one producer stay in step: a consumer primes at the target behind the newest frame, and a
    producer that is catching up after a stall (a burst of late blocks) may not have written all of it
    yet. For the first settleFrames after priming, the consumer keeps the largest distance it meets; a
    consumer that primed behind the producer's line by realignFrames or more then moves forward to it
    once, so that every stream of the producer plays the same frame at the same moment again.

    A consumer that misses device time later (its device skipped cycles) falls behind the line for good,
    which the slow drift correction would take seconds to win back. So the consumer watches the least
    distance it meets in windows of watchFrames or more: a late read only ever adds to the distance, so
    the least one is where it stands when on time, and a level that drifting clocks move only slowly.
    When two windows in a row lie above that level by more than a write and a read can explain (a
    producer block that lands before rather than after a read), the consumer moves forward by the rise.
    Every move onto the line fades from the old place to the new over fadeFrames, so it does not click.
*/
class ResamplingFifo
{
public:
    static constexpr int ringFrames = 32768;
    static constexpr uint64_t ringMask = (uint64_t) ringFrames - 1;
    static constexpr int minTargetFrames = 1024;
    /** Beyond this distance the consumer has stalled and jumps back to the target. */
    static constexpr int maxDistanceFrames = 24576;
    static constexpr double correctionPerFrame = 2e-6;
    static constexpr double maxCorrection = 0.004;
    /** Source frames after priming in which the consumer looks for the producer's line. */
    static constexpr int settleFrames = 2048;
    /** A consumer that primed this far or farther behind the producer's line moves forward to it. */
    static constexpr int realignFrames = 64;
    /** Source frames of the shortest window in which the consumer takes the least distance it meets. */
    static constexpr int watchFrames = 2048;
    /** Source frames over which the level of the windows follows drifting clocks (a second at 48 kHz). */
    static constexpr double levelFollowFrames = 48000.0;
    /** Output frames over which a move onto the producer's line fades from the old place to the new. */
    static constexpr int fadeFrames = 256;

    /** Kaiser-windowed sinc taps for 256 fractional read positions (257 rows, so that the row after the
        last position can be interpolated towards). */
    struct SincTable
    {
        static constexpr int phases = 256;
        static constexpr int rows = phases + 1;

        int taps = 0;
        double cutoff = 0.0;
        std::vector<float> coefficients; // rows x taps

        /** Fills the rows for taps and a cutoff given as a fraction of the source rate; each row is
            normalised to unit gain for a constant signal. */
        void build(int numTaps, double cutoffFraction);
        const float* row(int index) const noexcept
        {
            return coefficients.data() + (size_t) index * (size_t) taps;
        }
    };

    ResamplingFifo();
    ~ResamplingFifo();

    /** The application code an application-capture slot carries; 0 = free. Routes leave it 0. */
    std::atomic<int32_t> tag{0};

    /** Stores count frames of channels interleaved floats (one channel feeds both sides, channels beyond
        the second are ignored) and publishes the new write count, which it returns. Only the one
        producer calls it. Thread: audio (no locks, no allocation) */
    uint64_t write(const float* samples, int count, int channels) noexcept;

    /** Fills count frames of both outputs with the stream resampled to destinationRate, or silence while
        not enough has been buffered. Only the one consumer calls it. Thread: audio (no locks, no allocation)
     */
    void read(float* left, float* right, int count, double destinationRate) noexcept;

    /** Starts a new stream at the producer's rate: sets the source rate, then bumps the generation, so
        the consumer buffers afresh. Only the producer calls it. Thread: any */
    void startStream(double producerRate) noexcept;

    /** Frames written since construction. Thread: any. */
    uint64_t writeCount() const noexcept { return written.load(std::memory_order_acquire); }
    /** Frames between the newest written frame and the consumer's position; for the consumer.
        Thread: audio (no locks, no allocation) */
    double bufferedFrames() const noexcept { return (double) writeCount() - readPos; }
    /** Whether the consumer is playing rather than waiting for frames; for the consumer.
        Thread: audio (no locks, no allocation) */
    bool isPrimed() const noexcept { return primed; }

    /** The table for a source-to-destination ratio: 16 taps up to 1, 24 up to 1.2, 48 above; builds
        all three on first use, so prepareTables must run before any audio does. Thread: any */
    static const SincTable& sincTable(double ratio);
    /** Builds every table, so that no audio thread ever does. Thread: message. */
    static void prepareTables();
    /** Writes silence into frames from .. to - 1 of both outputs. */
    static void zeroFill(float* left, float* right, int from, int to) noexcept;

private:
    struct FreeDeleter
    {
        void operator()(float* p) const noexcept { std::free(p); }
    };

    /** Starts a move of readPos by frames, faded from the old place, unless one is still fading. */
    void moveForward(double frames) noexcept;
    /** Takes one read's distance into the window under way; returns how far to move forward (0 = stay).
     */
    double watchLine(double distance, double consumed) noexcept;

    std::atomic<uint64_t> written{0};
    /** Frames of the producer's last write, for the consumer's watch. */
    std::atomic<int> lastWriteFrames{0};
    /** The write count the producer is storing frames up to: ahead of written while a write runs. */
    std::atomic<uint64_t> claimed{0};

public:
    /** The producer's sample rate in Hz; set by the producer before it bumps the generation. */
    std::atomic<double> sourceRate{48000.0};
    /** Bumped by the producer when it starts a new stream. */
    std::atomic<int32_t> generation{0};
    /** Only tests set it, never the running program: read calls it once it has taken the producer's
        write count and before it loads a frame, so that a test can lap the ring at that very moment. */
    std::function<void()> positionTakenHook;

private:
    std::unique_ptr<float[], FreeDeleter> ring; // interleaved left, right; frame k at k & ringMask
    double readPos = 0.0;
    uint64_t refillMark = 0;
    bool primed = false;
    int32_t seenGeneration = 0;
    /** Source frames of the settling after priming still to read, and the largest distance met. */
    double settleLeft = 0.0;
    double settleMax = 0.0;
    /** The watch after settling: source frames read in the window under way (negative before its first
        read), the least distance and the largest write and read met in it, the windows' level (negative
        until one has ended), and the windows in a row above it with the least of their rises. */
    double watchDone = -1.0;
    double watchMin = 0.0;
    double watchBlocks = 0.0;
    double lineLevel = -1.0;
    int risenWindows = 0;
    double leastRise = 0.0;
    /** The old place while a move fades out, and its output frames still to fade. */
    double fadeFrom = 0.0;
    int fadeLeft = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ResamplingFifo)
};
