#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "effects/framework/EffectLevels.h"

/** The analysers' mono ring of an insert effect: the newest 8192 samples of the mix of its two channels.

    The audio thread writes each block with plain vector stores and then publishes the new position
    once; a reader never touches memory the writer may be writing. The ring is made of segments of
    2048 samples, so the writer seldom starts one (a start costs it a fence). The writer only ever
    writes past the published position of the segment it is filling, and when it starts a new segment
    it takes the least recently filled one that no reader holds; a reader holds one segment at a time
    while it copies from it, and checks that the segment still carries the stretch it wants. A reader
    that the writer lapped before it got to a segment reads again; readers take turns among themselves
    (they may wait, the writer never does).

    The segments keep the sum of the two channels; a reader halves it, which gives the mean bit for bit.
*/
class CaptureRing
{
public:
    static constexpr int length = 8192;
    static constexpr int segmentShift = 11;
    static constexpr int segmentLength = 1 << segmentShift;
    /** The window of `length` samples touches at most length / segmentLength + 1 segments; one more is
        the writer's next, one more stands in for the one a reader may hold. */
    static constexpr int segmentCount = length / segmentLength + 3;

    CaptureRing();

    /** Writes the block's mono mix behind `position` and advances it. A position that is not where
        the last block ended (a new ring, or one moved from outside) starts the ring afresh: what lay
        before it reads as silence. Thread: audio (no locks, no allocation). */
    void push(std::atomic<std::uint32_t>& position, const float* left, const float* right,
              int numSamples) noexcept;
    /** `push` for a writer that makes the sums in a pass it runs over the block anyway, so the block is
        read once. fill(sums, from, count) is called for consecutive stretches that cover the block in
        order; it writes left + right of the block's samples from .. from + count - 1 into sums, or
        nothing where sums is null (the front of a block longer than the ring, which the ring cannot
        keep). The position is published once, after the last stretch.
        Thread: audio (no locks, no allocation). */
    template <typename Fill>
    void pushWith(std::atomic<std::uint32_t>& position, int numSamples, Fill&& fill) noexcept
    {
        pushRuns<false>(position, numSamples, fill);
    }
    /** `push` of a block of silence. The ring's stretches that already hold zeros are not written
        again, so a ring fed silence block after block stops writing once its segments have come round
        holding nothing else. Thread: audio (no locks, no allocation). */
    void pushSilence(std::atomic<std::uint32_t>& position, int numSamples) noexcept;
    /** The newest count samples before `position`, oldest first (see InsertEffect::readCapture).
        Thread: any but the writer's. */
    void read(const std::atomic<std::uint32_t>& position, float* destination, int count) const;

private:
    /** Positions are counted in samples and wrap at 2^32, so a segment's number wraps at 2^23. */
    static constexpr std::uint32_t numberMask = (1u << (32 - segmentShift)) - 1u;
    static constexpr std::uint32_t noNumber = 0xffffffffu;
    static constexpr int mapLength = 32;

    template <bool silent, typename Fill>
    void pushRuns(std::atomic<std::uint32_t>& position, int numSamples, Fill& fill) noexcept
    {
        if (numSamples <= 0)
            return;
        const std::uint32_t begin = position.load(std::memory_order_relaxed);
        if (begin != lastEnd || current < 0)
            restart();
        // A block longer than the ring leaves only its newest samples there.
        const int skipped = numSamples > length ? numSamples - length : 0;
        if (skipped > 0)
            fill(static_cast<float*>(nullptr), 0, skipped);
        std::uint32_t at = begin + (std::uint32_t) skipped;
        for (int done = skipped; done < numSamples;)
        {
            const std::uint32_t number = (at >> segmentShift) & numberMask;
            const int offset = (int) (at & (segmentLength - 1));
            if (current < 0 || number != currentNumber)
                start(number, offset);
            const int run = std::min(numSamples - done, segmentLength - offset);
            float* sums = samples.data() + current * segmentLength + offset;
            if constexpr (silent)
            {
                writeSilence(sums, offset, run);
            }
            else
            {
                fill(sums, done, run);
                noteWritten(offset, offset + run);
            }
            done += run;
            at += (std::uint32_t) run;
        }
        publish(position, begin, numSamples);
    }
    /** Zeros into the current segment's offsets from .. to - 1, unless they hold zeros already. */
    void writeSilence(float* sums, int from, int count) noexcept;
    /** The current segment's offsets from .. to - 1 now hold zeros; written with anything else. */
    void noteSilent(int from, int to) noexcept;
    void noteWritten(int from, int to) noexcept;
    void start(std::uint32_t number, int offset) noexcept;
    /** Forgets every segment, for a position that is not where the last block ended. */
    void restart() noexcept;
    void publish(std::atomic<std::uint32_t>& position, std::uint32_t begin, int numSamples) noexcept;
    /** Copies count samples from the stretch ending at end into destination; false when that stretch's
        segment has been taken for newer samples. */
    bool copyStretch(std::uint32_t end, int count, float* destination) const;

    std::vector<float> samples;
    /** The segment number each segment holds (noNumber for none yet). */
    std::array<std::atomic<std::uint32_t>, segmentCount> holds;
    /** Which segment holds a number, by the number's low bits; checked against `holds`. */
    std::array<std::atomic<std::uint8_t>, mapLength> segmentFor;
    /** Samples written since the ring last started, up to `length`. */
    std::atomic<int> reach{0};
    /** The segment a reader is copying from, or -1. */
    mutable std::atomic<int> readerHolds{-1};
    mutable std::mutex readers;

    // The writer's own.
    std::array<std::uint8_t, segmentCount> leastRecent{};
    std::array<std::uint32_t, segmentCount> holdsNow{};
    int current = -1;
    std::uint32_t currentNumber = 0;
    std::uint32_t lastEnd = 0;
    /** Per segment, a stretch of offsets known to hold zeros, from the first up to (not with) the
        second; none when the first is not below the second. A new ring holds nothing but zeros. */
    std::array<int, segmentCount> silentFrom{};
    std::array<int, segmentCount> silentTo{};
};

/** The last pass over an effect's block that feeds a ring: scales both channels by gain (leaves them
    alone at exactly 1) and, where there is a ring, writes their sums to it in the same pass, as `push`
    of the scaled block would. right may be left itself, a mono channel standing for two equal ones:
    it is scaled once and its sums are twice its samples. The pass also measures the block's output
    peaks into peaks, for `InsertEffect::tellOutputPeaks`; without a ring and at unity gain there is no
    pass and nothing is measured. Thread: audio (no locks, no allocation). */
void scaleAndCapture(CaptureRing* ring, std::atomic<std::uint32_t>& position, float* left, float* right,
                     int numSamples, float gain, BlockPeaks& peaks) noexcept;
