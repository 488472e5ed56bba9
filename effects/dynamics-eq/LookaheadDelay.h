#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** The look-ahead skeleton of the gate, expander and compander: a stereo ring of at least 10 ms and
    8 samples, written once per sample and read a look-ahead later, and the latency rule those effects
    share. Their base (`KeyedLookahead`) sizes it in prepare and clears it in reset; until then it is not
    ready and the effect passes its audio through.
*/
class LookaheadDelay
{
public:
    /** The smallest power of two, at least 64, that holds the seconds at the rate and 8 samples more. */
    static int ringLength(double sampleRate, double seconds) noexcept;

    /** Sizes the ring for the rate and clears it. Thread: message. */
    void prepare(double sampleRate);
    void clear() noexcept;
    bool ready() const noexcept { return mask > 0; }
    /** Whether every pair the ring can still give is silence, wherever it is read from. Thread: audio. */
    bool holdsOnlySilence() const noexcept;

    /** The look-ahead in samples for the settings: 0 before prepare, or while the session's live mode
        (`liveMode`) is on and the effect follows it; else the milliseconds at the rate, at most the ring
        allows. Thread: any. */
    int latency(float lookaheadMs, float liveModeParam, bool liveMode, double sampleRate) const noexcept;

    /** Stores the sample pair of the current position. Thread: audio (no locks, no allocation). */
    void write(float left, float right) noexcept
    {
        if (rightBehind > 0)
            catchUpRight();
        const auto w = (size_t) (counter & (uint64_t) mask);
        ringLeft[w] = left;
        ringRight[w] = right;
    }

    /** The pair written delay samples before the current position. */
    void read(int delay, float& left, float& right) noexcept
    {
        if (rightBehind > 0)
            catchUpRight();
        const auto r = (size_t) ((counter - (uint64_t) delay) & (uint64_t) mask);
        left = ringLeft[r];
        right = ringRight[r];
    }

    void advance() noexcept { ++counter; }

    /** As n rounds of write, read and advance, for n up to the ring's length: the pairs come in from
        `inLeft/inRight` and the delayed ones go out to `outLeft/outRight` (which must not overlap the
        inputs). Whole runs are copied, so this costs far less than a sample at a time.
        Thread: audio (no locks, no allocation). */
    void writeAndRead(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n,
                      int delay) noexcept;
    /** What `writeAndRead` does at a delay of 0, without copying the inputs out again.
        Thread: audio (no locks, no allocation). */
    void writeBlock(const float* inLeft, const float* inRight, int n) noexcept;

    /** The mono forms of the two above: a mono block stands for two equal channels, so only the left ring
        is written, and the right one is brought level from it before anything reads or writes it as a
        pair. Thread: audio (no locks, no allocation). */
    void writeAndReadMono(const float* in, float* out, int n, int delay) noexcept;
    void writeBlockMono(const float* in, int n) noexcept;

private:
    /** Copies the samples written by the mono forms since the last pair into the right ring. */
    void catchUpRight() noexcept;
    void readRun(const std::vector<float>& ring, float* out, int n, int delay) const noexcept;
    void writeRun(std::vector<float>& ring, const float* in, int n) const noexcept;

    std::vector<float> ringLeft, ringRight;
    int mask = 0;
    uint64_t counter = 0;
    /** Samples (at most the ring's length) the right ring lags behind the left one. */
    int rightBehind = 0;
};
