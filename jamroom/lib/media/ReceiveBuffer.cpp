/*
 * Turns encoded audio frames arriving on two queues into a steady stream of interleaved stereo
 * floats at the output rate. push copies raw frames into a ring per queue; pull drains both rings,
 * sorts the frames by sequence number into slots, decodes or conceals one frame at a time into the
 * resampler and reads the caller's block from it. Each ring relies on one pushing thread and one
 * pulling thread, and the slots, drift and delay state belong to the pulling side alone. Figures
 * for other threads go through relaxed atomics, which statistics and feedback read.
 */
#include "jamroom/lib/media/ReceiveBuffer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace norvex::veyra
{
namespace
{

// playClock and the hold and gap times compared with it are in microseconds.
constexpr double second = 1'000'000.0;

// Signed distance from b to a, positive when a is newer. Subtracting as unsigned and narrowing to
// 16 bits keeps it right across the wrap: a = 0 and b = 65535 gives 1, not -65535.
int16_t seqDiff(int16_t a, int16_t b) noexcept
{
    return static_cast<int16_t>(static_cast<uint16_t>(a) - static_cast<uint16_t>(b));
}

// The unsigned cast keeps the index non-negative: seq -1 becomes 65535 and lands in slot 127.
// Since 128 divides 65536, neighbouring numbers stay in neighbouring slots across the wrap.
int slotOf(int16_t seq) noexcept
{
    return static_cast<uint16_t>(seq) % 128;
}

int ringOf(int16_t seq) noexcept
{
    return static_cast<uint16_t>(seq) % 256;
}

int64_t steadyNs() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Relaxed order is enough because no other data is published through these counters.
void add(std::atomic<int64_t>& counter, int64_t n = 1) noexcept
{
    counter.fetch_add(n, std::memory_order_relaxed);
}

} // namespace

ReceiveBuffer::ReceiveBuffer() = default;

// Must have a single caller at a time per queue, since written is loaded and stored without a
// read-modify-write. Bad queue numbers, empty or oversized frames and other frame types are
// ignored before anything is counted; a frame dropped because the ring is full still counts in
// bytes and packets.
void ReceiveBuffer::push(int queue, const uint8_t* frame, size_t length, int64_t arrival) noexcept
{
    if (queue < 0 || queue > 1 || length < 1 || length > mediaframe::maxAudioFrame ||
        frame[0] != mediaframe::audio)
        return;
    ArrivalQueue& q = queues[queue];
    lastArrival.store(arrival, std::memory_order_relaxed);
    add(q.bytes, static_cast<int64_t>(length));
    add(q.packets);
    const uint32_t w = q.written.load(std::memory_order_relaxed);
    // Both counters run freely, so their unsigned difference is the number of waiting entries even
    // after a wrap. The acquire pairs with the release in ingest: an entry is overwritten only
    // after the reader has finished with it.
    if (w - q.read.load(std::memory_order_acquire) >= queueSize)
    {
        add(q.overflowed);
        return;
    }
    Entry& entry = q.entries[w % queueSize];
    entry.arrival = arrival;
    entry.length = static_cast<uint16_t>(length);
    std::memcpy(entry.bytes, frame, length);
    // Published last with release, so a reader that sees the new count also sees the whole entry.
    q.written.store(w + 1, std::memory_order_release);
}

// Numbers 128 apart share a slot, so being occupied is not enough; the stored number must match
// too.
bool ReceiveBuffer::slotHolds(int16_t seq) const noexcept
{
    const FrameSlot& slot = slots[slotOf(seq)];
    return slot.occupied && slot.seq == seq;
}

// Tells a gap in the stream from a buffer that has run dry, which playFrame treats differently.
bool ReceiveBuffer::laterFramesExist() const noexcept
{
    return haveHighest && seqDiff(highestSeq, nextSeq) > 0;
}

// Counts gaps as if their frames were present, because they will be played as recovered or
// concealed audio. With nextSeq 10, highestSeq 12 and 480-sample frames this is 3 * 480 = 1440
// plus what the resampler still holds.
double ReceiveBuffer::bufferedSamples() const noexcept
{
    double level = resampler.level();
    if (haveHighest)
        level += frameSamples * std::max(0, seqDiff(highestSeq, nextSeq) + 1);
    return level;
}

PlayoutDelay::Context ReceiveBuffer::delayContext() const noexcept
{
    return {.pullPeriodMs = pullPeriodMs,
            .smoothedLoss = smoothedLoss.load(std::memory_order_relaxed),
            .redundancyLag = redLagState,
            .fecCredit = fecCredit,
            .playoutTargetMs = static_cast<double>(playoutTargetMs.load(std::memory_order_relaxed))};
}

void ReceiveBuffer::takeDelaySample(const AudioFrame& frame, int64_t arrival, bool isLate) noexcept
{
    const double d = delay.delaySample(frame.timestamp, arrival, frame.frameSamples);
    delay.recordDelay(d, frame.frameSamples, arrival, isLate, delayContext());
}

void ReceiveBuffer::ingest() noexcept
{
    // Shared by both queues to bound the work of one pull. Entries beyond it stay in the ring for
    // the next pull.
    int budget = 512;
    for (int qi = 0; qi < 2; ++qi)
    {
        ArrivalQueue& q = queues[qi];
        uint32_t r = q.read.load(std::memory_order_relaxed);
        const uint32_t w = q.written.load(std::memory_order_acquire);
        for (; r != w && budget > 0; --budget)
        {
            const Entry& entry = q.entries[r % queueSize];
            AudioFrame frame;
            if (parseAudioFrame(entry.bytes, entry.length, frame))
                ingestFrame(qi, frame, entry.arrival);
            ++r;
            // Released one entry at a time and only after ingestFrame has copied the payload into
            // a slot, because push may reuse the entry at once. Entries that fail to parse are
            // consumed as well.
            q.read.store(r, std::memory_order_release);
        }
    }
}

// Empties the buffer and makes seq the next frame to play. Playback stays off until pull finds
// enough buffered again. countResync is false for a start that does not follow a reset, so that
// start is not counted as a resync.
void ReceiveBuffer::restart(int16_t seq, bool countResync) noexcept
{
    for (FrameSlot& slot : slots)
        slot.occupied = false;
    nextSeq = seq;
    // One before nextSeq, which together with haveHighest = false makes the buffered level zero
    // until a frame is stored.
    highestSeq = static_cast<int16_t>(seq - 1);
    haveHighest = false;
    consecutiveConcealed = 0;
    farCount = 0;
    awaitingStart = playing = false;
    afterReset = false;
    pendingSkips = 0;
    resampler.reset();
    decoder.reset();
    delay.restartDelay();
    delay.clearBurstHead();
    drift.discontinuity(playClock, 1.0);
    hold = delay.raise = false;
    firstLate = -1;
    lateRun = 0;
    if (countResync)
        add(resyncs);
}

// Follows which queue delivers frames first. Eight calls in a row for the other queue make a
// switch, and one call for the remembered queue clears the count, so a few stray frames change
// nothing.
void ReceiveBuffer::queueCheck(int queue, int64_t arrival) noexcept
{
    if (queue == rememberedQueue)
    {
        switchCount = 0;
        return;
    }
    if (++switchCount < 8)
        return;
    rememberedQueue = queue;
    switchCount = 0;
    firstLate = -1;
    delay.restartDelay();
    hold = true;
    // For one second after a switch, late frames are kept out of the delay estimate, which has
    // just been restarted for the new path.
    lateIgnoreUntil = arrival + 1'000'000;
    add(queueSwitches);
}

// Measures loss per queue over windows of at least two seconds of arrival time. It is fed late and
// duplicate frames too, as they did arrive on that queue.
void ReceiveBuffer::updateLossWindow(int queue, int16_t seq, int64_t arrival) noexcept
{
    LossWindow& window = lossWindows[queue];
    if (!window.valid)
    {
        window = {true, seq, seq, 1, arrival};
        return;
    }
    if (seqDiff(seq, window.highest) > 0)
        window.highest = seq;
    ++window.received;
    if (arrival - window.start < 2'000'000)
        return;
    // With first 100, highest 199 and 95 received, 100 were expected and the loss is 5 percent.
    // Duplicates can push received above expected, hence the lower limit of zero.
    const int expected = seqDiff(window.highest, window.first) + 1;
    const double percent =
        expected <= 0 ? 0.0 : std::max(0.0, (1.0 - static_cast<double>(window.received) / expected) * 100.0);
    lossPercent[queue].store(static_cast<float>(percent), std::memory_order_relaxed);
    window = {true, window.highest, window.highest, 0, arrival};
}

// Sorts one parsed frame into one of four cases: a new start, a number too far away, a frame
// behind nextSeq, or one to store in its slot. The order matters, since a restart moves nextSeq
// and so changes what counts as behind.
void ReceiveBuffer::ingestFrame(int queue, const AudioFrame& frame, int64_t a) noexcept
{
    const auto s = static_cast<int16_t>(frame.sequence);
    // How many frames behind nextSeq still count as late rather than as a different stream: two
    // seconds of audio but at least 256. Frames of 120 samples give 800, frames of 480 give 200
    // and so 256.
    const int window = std::max(256, 96000 / std::max(1, frameSamples));
    // The distance d is not worked out again after the far restart below, so this flag keeps the
    // frame from being judged by its old distance.
    bool restarted = false;
    if (awaitingStart)
    {
        const int16_t behind = seqDiff(resetSeq, s);
        if (afterReset && behind > 0 && behind < window)
        {
            // An old frame from before the reset: dropped for a moment, then taken as a new start.
            if (lateBurstStart < 0)
                lateBurstStart = a;
            if (a - lateBurstStart < 200'000)
            {
                add(late);
                return;
            }
        }
        lateBurstStart = -1;
        restart(s, afterReset);
        restarted = true;
    }
    const int16_t d = seqDiff(s, nextSeq);
    // Reaching at most 126 ahead keeps the waiting numbers within the 128 slots, so no two of them
    // share one. A single stray frame is dropped; the third far frame with no in-range frame
    // between them is taken as a jump of the stream and restarts at its number.
    if (!restarted && (d > 126 || d < -window))
    {
        if (++farCount < 3)
            return;
        restart(s, true);
        restarted = true;
    }
    if (!restarted)
    {
        farCount = 0;
        if (d < 0)
        {
            // The mark outlives the slot, which playFrame frees on playing, so a second copy of a
            // played frame is still recognised. The number is compared because frames 256 apart
            // share a mark.
            SeqMark& seen = duplicateRing[ringOf(s)];
            if (d >= -199 && seen.set && seen.seq == s)
                add(duplicates);
            else
            {
                add(late);
                queueCheck(queue, a);
                // playFrame left this mark when it concealed the frame for want of data. Clearing
                // it makes a further copy of the same frame count as late but not again as
                // concealed.
                SeqMark& concealed = concealedRing[ringOf(s)];
                if (concealed.set && concealed.seq == s)
                {
                    concealed.set = false;
                    add(lateConcealed);
                    // Late frames close in number form one burst. After 503, frame 506 still
                    // belongs to it, while 507 is 4 away and starts a new one.
                    const int16_t fromLast = seqDiff(s, lastLateBurstSeq);
                    if (!(haveLastLateBurst && fromLast >= -2 && fromLast <= 3))
                    {
                        advanceSeconds();
                        ++lateBurstBuckets[currentSecond % 60];
                        ++lateBurstSum;
                    }
                    lastLateBurstSeq = s;
                    haveLastLateBurst = true;
                }
                if (a >= lateIgnoreUntil)
                {
                    frameSamples = frame.frameSamples;
                    takeDelaySample(frame, a, true);
                    // Storing a new frame in time clears firstLate, so the 800 ms must pass
                    // without one.
                    if (firstLate < 0)
                        firstLate = a;
                    else if (!hold && a - firstLate >= 800'000)
                    {
                        // Late frames for most of a second: the path is slower, so time is added, not
                        // skipped.
                        hold = true;
                        add(holdEvents);
                        delay.restartDelay();
                    }
                }
            }
            updateLossWindow(queue, s, a);
            return;
        }
    }

    updateLossWindow(queue, s, a);
    FrameSlot& slot = slots[slotOf(s)];
    const bool holds = slot.occupied && slot.seq == s;
    // Only the copy that comes first takes part. When both queues carry the same frames, the
    // slower one's copies would otherwise keep disturbing the count.
    if (!holds)
        queueCheck(queue, a);
    const bool redundant = frame.redundantLength > 0;
    redLagState = redundant ? frame.lag : 0;
    // Opus need not put FEC data in every packet, so the credit outlasts frames without it and
    // reaches zero only after 50 such frames in a row.
    if (frame.kind == CodecConfig::opus && decoder.hasFec(frame.payload, frame.payloadLength))
        fecCredit = 50;
    else
        fecCredit = std::max(0, fecCredit - 1);
    if (redundant)
    {
        // The redundant payload belongs to the frame lag places earlier. It is useless if that
        // frame's turn has passed or it is already held.
        const auto carried = static_cast<int16_t>(s - frame.lag);
        if (seqDiff(carried, nextSeq) < 0 || slotHolds(carried))
            add(uselessRedundancy);
    }
    if (holds)
    {
        add(duplicates);
        // A second copy may carry redundancy the first one lacked, so it is kept before the rest
        // is dropped.
        if (slot.redLength == 0 && redundant)
        {
            std::memcpy(slot.redPayload, frame.redundant, frame.redundantLength);
            slot.redLength = static_cast<uint16_t>(frame.redundantLength);
            slot.redLag = frame.lag;
        }
        return;
    }
    slot.occupied = true;
    slot.kind = frame.kind;
    slot.channels = frame.channels;
    slot.seq = s;
    slot.frameSamples = frame.frameSamples;
    slot.payloadLength = static_cast<uint16_t>(frame.payloadLength);
    std::memcpy(slot.payload, frame.payload, frame.payloadLength);
    slot.redLength = static_cast<uint16_t>(frame.redundantLength);
    slot.redLag = frame.lag;
    if (redundant)
        std::memcpy(slot.redPayload, frame.redundant, frame.redundantLength);
    slot.timestamp = frame.timestamp;
    slot.queue = static_cast<uint8_t>(queue);
    duplicateRing[ringOf(s)] = {s, true};
    if (!haveHighest || seqDiff(s, highestSeq) > 0)
        highestSeq = s;
    haveHighest = true;
    add(received);
    add(receivedPerQueue[queue]);
    frameSamples = frame.frameSamples;
    firstLate = -1;
    takeDelaySample(frame, a, false);
}

// Gives up after about a second of concealment on an empty buffer. Unlike restart it does not yet
// know the next number: it remembers where playback stopped in resetSeq, and ingestFrame calls
// restart with the next frame it accepts.
void ReceiveBuffer::resetAfterConcealment() noexcept
{
    for (FrameSlot& slot : slots)
        slot.occupied = false;
    resetSeq = nextSeq;
    afterReset = true;
    awaitingStart = true;
    playing = false;
    lateBurstStart = -1;
    haveHighest = false;
    consecutiveConcealed = 0;
    resampler.reset();
    decoder.reset();
    delay.uninitialise();
}

// Puts one frame of audio into the resampler, from the best source at hand: the frame itself, a
// redundant copy in one of the next three, FEC data in the next one, or concealment. Mode 1
// shrinks at once, 2 shrinks on a quiet frame, 3 stretches at once, 4 stretches on a quiet frame,
// 0 does neither. Returns false after a reset, when the caller must stop asking for frames.
bool ReceiveBuffer::playFrame(int mode) noexcept
{
    ++work;
    while (pendingSkips > 0 && !slotHolds(nextSeq) && laterFramesExist())
    {
        // Time inserted earlier is given back by skipping a missing frame.
        --pendingSkips;
        ++nextSeq;
        add(lostOrSkipped);
        // skipCorrection is in seconds, positive for time taken out and negative for time put in;
        // 480 samples count as 0.01.
        drift.skipCorrection += frameSamples / 48000.0;
    }

    int size = frameSamples;
    bool concealed = false, inserted = false;
    FrameSlot& slot = slots[slotOf(nextSeq)];
    if (slotHolds(nextSeq))
    {
        size = slot.frameSamples;
        decoder.decode(slot.kind, slot.payload, slot.payloadLength, size, decodeBuffer, slot.channels);
        slot.occupied = false;
        consecutiveConcealed = 0;
        // The awaited frame did come, so any inserted time not yet given back stays as added
        // delay.
        pendingSkips = 0;
        hold = false;
        add(played);
        maxLateRun.store(std::max(maxLateRun.load(std::memory_order_relaxed), lateRun),
                         std::memory_order_relaxed);
        lateRun = 0;
    }
    else
    {
        // The lag must match the distance: for missing frame 100, frame 102 helps only if its
        // redundant part has lag 2.
        const FrameSlot* carrier = nullptr;
        for (int i = 1; i <= 3 && carrier == nullptr; ++i)
        {
            const auto seq = static_cast<int16_t>(nextSeq + i);
            const FrameSlot& candidate = slots[slotOf(seq)];
            if (slotHolds(seq) && candidate.redLength > 0 && candidate.redLag == i)
                carrier = &candidate;
        }
        // With later frames waiting, this one is counted as lost or skipped, even if it is
        // recovered below. Without them the buffer has run dry, which counts as an underrun.
        const bool loss = laterFramesExist();
        if (loss)
        {
            add(lostOrSkipped);
            ++lateRun;
            maxLateRun.store(std::max(maxLateRun.load(std::memory_order_relaxed), lateRun),
                             std::memory_order_relaxed);
        }
        // Opus FEC data describes the frame just before its packet, so only the direct successor
        // can help.
        const auto nextOne = static_cast<int16_t>(nextSeq + 1);
        const FrameSlot& next = slots[slotOf(nextOne)];
        if (carrier != nullptr)
        {
            size = carrier->frameSamples;
            decoder.decode(carrier->kind, carrier->redPayload, carrier->redLength, size, decodeBuffer,
                           carrier->channels);
            add(recovered);
            consecutiveConcealed = 0;
        }
        else if (slotHolds(nextOne) && next.kind == CodecConfig::opus &&
                 decoder.decodeFec(next.payload, next.payloadLength, next.frameSamples, decodeBuffer))
        {
            size = next.frameSamples;
            add(recovered);
            add(fecRecovered);
            consecutiveConcealed = 0;
        }
        else
        {
            size = slotHolds(nextOne) ? next.frameSamples : frameSamples;
            decoder.conceal(size, decodeBuffer);
            concealed = true;
            // Only concealment on an empty buffer counts toward the reset at the end; a loss with
            // later frames waiting shows that the stream is alive.
            if (loss)
                consecutiveConcealed = 0;
            else
            {
                if (consecutiveConcealed == 0)
                {
                    add(underrunEvents);
                    delay.recordDelay(-1.0, size, lastArrival.load(std::memory_order_relaxed), true,
                                      delayContext());
                }
                ++consecutiveConcealed;
                if (hold || delay.raise || playClock < startHoldUntil)
                {
                    // The stream is late, not lost: the concealment is extra time, skipped later.
                    ++pendingSkips;
                    // nextSeq then stays where it is, so the awaited frame is still played in full
                    // if it arrives before the next turn.
                    inserted = true;
                    drift.skipCorrection -= size / 48000.0;
                }
                else
                {
                    add(underrunFrames);
                    // This frame's turn is used up, so the mark lets ingestFrame tell, if it still
                    // arrives, that it had been concealed.
                    concealedRing[ringOf(nextSeq)] = {nextSeq, true};
                }
            }
        }
    }

    const bool decoded = !concealed;
    double meanSquare = 0.0;
    for (int i = 0; i < 2 * size; ++i)
        meanSquare += static_cast<double>(decodeBuffer[i]) * decodeBuffer[i];
    meanSquare /= std::max(1, 2 * size);
    // Quiet means under a quarter of the running average energy, where a removed or added frame is
    // less audible. The fixed floor lets near silence pass even when the average is itself tiny.
    const bool quiet = meanSquare < std::max(0.25 * energyAverage, 1e-7);
    // Inserted concealment is never shrunk or stretched, as it is already a change of time.
    // Stretching also needs a decoded frame, so concealment is not piled on concealment.
    const bool shrink = !inserted && (mode == 1 || (mode == 2 && decoded && quiet));
    const bool stretch = !inserted && decoded && (mode == 3 || (mode == 4 && quiet));
    if (decoded && !shrink)
        energyAverage += (meanSquare - energyAverage) * 0.05;

    add(playedSamples, size);
    if (concealed)
    {
        add(concealedFrames);
        add(concealedSamples, size);
        if (!wasConcealed)
            add(hiccupStarts);
        advanceSeconds();
        const int64_t bucket = std::max<int64_t>(currentSecond, 0) % 60;
        concealedBuckets[bucket] += size;
        concealedSum += size;
        // A hiccup is counted once, when a run of concealment reaches 480 samples (10 ms). With
        // 240-sample frames that is the second one; the third adds to the run only.
        const bool before = concealRun >= 480;
        concealRun += size;
        if (!before && concealRun >= 480)
        {
            ++hiccupBuckets[bucket];
            ++hiccupSum;
        }
        ++periodConcealed;
    }
    else
        concealRun = 0;
    wasConcealed = concealed;
    ++periodSamples;

    if (!inserted)
        ++nextSeq;
    frameSamples = size;

    if (shrink)
    {
        // The frame is left out except for its last 5 ms at most, which is blended into what the
        // resampler already holds to smooth the join. From 480 samples, the final 240 are used.
        const int k = std::min(size, 240);
        resampler.crossfadeTail(decodeBuffer + 2 * (size - k), k);
        add(shrinks);
        add(shrunkSamples, size);
        shrinkWanted = shrinkNow = false;
        lastShrink = playClock;
        // The averages follow the level slowly, so they are moved at once; otherwise they would
        // still show an excess and ask for another shrink.
        averages.shortAvg -= size;
        averages.longAvg -= size;
        drift.skipCorrection += size / 48000.0;
    }
    else
        resampler.write(decodeBuffer, size);

    if (stretch)
    {
        // Reuses decodeBuffer, so it must come after the real frame has been written. nextSeq is
        // not moved again, which makes this frame pure extra time.
        decoder.conceal(size, decodeBuffer);
        resampler.write(decodeBuffer, size);
        add(stretchedSamples, size);
        stretchWanted = stretchNow = false;
        lastStretch = playClock;
        averages.shortAvg += size;
        averages.longAvg += size;
        drift.skipCorrection -= size / 48000.0;
    }

    // The number of frames in a second, at least 4. A 480-sample frame lasts 10 ms and gives 100,
    // so the 101st concealed frame in a row causes the reset.
    const int oneSecond = std::max(4, static_cast<int>(std::lround(1000.0 / (size / 48.0))));
    if (consecutiveConcealed > oneSecond)
    {
        resetAfterConcealment();
        return false;
    }
    return true;
}

// Decides on shrinking or stretching in two stages. Above wantAbove it sets wanted, which waits
// for a quiet frame; above nowAbove for holdUs, and at least gapUs after the last correction, it
// also sets now, which takes the next suitable frame. An excess between the two limits stops the
// timer but leaves now as it was. A since of -1 means the timer is not running.
void ReceiveBuffer::decideCorrection(bool allowed, double excess, double wantAbove, double nowAbove,
                                     double holdUs, double lastDone, double gapUs, bool& wanted, bool& now,
                                     double& since) noexcept
{
    if (!(allowed && excess > wantAbove))
    {
        wanted = now = false;
        since = -1.0;
        return;
    }
    wanted = true;
    if (excess <= nowAbove)
    {
        since = -1.0;
        return;
    }
    if (since < 0.0)
        since = playClock;
    if (playClock - since >= holdUs && playClock - lastDone >= gapUs)
        now = true;
}

// Moves the ring of 60 one-second buckets up to playClock. The bucket being entered is a minute
// old, so its contents leave the sums before it is cleared. Sixty steps clear the whole ring, so a
// longer jump needs no more and the last line makes up the rest.
void ReceiveBuffer::advanceSeconds() noexcept
{
    const auto now = static_cast<int64_t>(std::floor(playClock / second));
    for (int steps = 0; currentSecond < now && steps < 60; ++steps)
    {
        ++currentSecond;
        const int64_t b = currentSecond % 60;
        hiccupSum -= hiccupBuckets[b];
        concealedSum -= concealedBuckets[b];
        lateBurstSum -= lateBurstBuckets[b];
        hiccupBuckets[b] = concealedBuckets[b] = lateBurstBuckets[b] = 0;
    }
    currentSecond = std::max(currentSecond, now);
}

// Fills out with n stereo frames, 2 * n floats, and returns whether playback is running. All of
// out is written in either case, with zeros where there is no audio.
bool ReceiveBuffer::pull(float* out, int n) noexcept
{
    if (n > maxPullChunk)
    {
        // A long block at a low rate would need more input than the resampler holds: played in parts,
        // with the target still covering the whole block.
        const double rate = std::max(outputRate.load(std::memory_order_relaxed), 8000.0);
        pullPeriodMs = std::max(pullPeriodMs, n * 1000.0 / rate);
        bool playingNow = false;
        for (int at = 0; at < n; at += maxPullChunk)
            playingNow = pull(out + 2 * at, std::min(maxPullChunk, n - at));
        return playingNow;
    }
    ingest();
    const double rate = std::max(outputRate.load(std::memory_order_relaxed), 8000.0);
    // The clock counts requested audio, not wall time, and runs even while nothing plays: 480
    // frames at 48000 Hz add 10,000 microseconds.
    playClock += n * second / rate;
    pullPeriodMs = std::max(pullPeriodMs, n * 1000.0 / rate);

    advanceSeconds();
    publishedHiccupsPerMinute.store(hiccupSum, std::memory_order_relaxed);
    publishedLateBurstsPerMinute.store(lateBurstSum, std::memory_order_relaxed);
    publishedConcealedMsPerMinute.store(concealedSum / 48.0, std::memory_order_relaxed);

    const bool highLoad = delay.highLoad();
    publishedHighLoad.store(highLoad, std::memory_order_relaxed);
    delay.targetSamples = std::max(delay.targetSamples, 2.0 * frameSamples);

    const bool silenced = silencedFlag.load(std::memory_order_relaxed);
    if (!playing)
    {
        // Starts once the span from nextSeq to highestSeq covers the target. With a target of 1440
        // and 480-sample frames, nextSeq 10 needs highestSeq 12.
        if (!awaitingStart && haveHighest && seqDiff(highestSeq, nextSeq) >= 0 &&
            delay.targetSamples <= frameSamples * (seqDiff(highestSeq, nextSeq) + 1.0))
        {
            playing = true;
            startHoldUntil = playClock + 2.0 * second;
            // Started from the real level, so that averages left from earlier playback cannot
            // trigger a correction right away.
            averages.shortAvg = averages.longAvg = bufferedSamples();
            drift.discontinuity(playClock, 1.0);
        }
        else
        {
            std::fill(out, out + 2 * n, 0.0f);
            publishedPlaying.store(false, std::memory_order_relaxed);
            publishedLevelMs.store(0.0, std::memory_order_relaxed);
            return false;
        }
    }

    const double floorMs = playoutTargetMs.load(std::memory_order_relaxed);
    if (delay.targetMs < floorMs)
    {
        delay.targetMs = floorMs;
        delay.targetSamples = delay.targetMs * 48.0;
    }
    // A pull empties the buffer in one go, so the target covers the longest pull period seen plus
    // three quarters of a frame. Frames of 480 and a 20 ms period give 360 + 960 = 1320 samples.
    delay.targetSamples = std::max(delay.targetSamples, 0.75 * frameSamples + pullPeriodMs * 48.0);
    const double level = bufferedSamples();
    if (drift.checkDiscontinuities(delay.baselineShifts() + holdEvents.load(std::memory_order_relaxed) +
                                       queueSwitches.load(std::memory_order_relaxed),
                                   frameSamples, highLoad, playClock))
        drift.driftSample(level, playClock, delay.p95());
    const double v =
        drift.rateCorrection(n, rate, level, delay.targetSamples, frameSamples, highLoad, averages);
    // The whole samples the continuous correction took out or added count with the frames shrunk and
    // stretched.
    add(shrunkSamples, drift.shrunkSamples);
    add(stretchedSamples, drift.stretchedSamples);
    drift.shrunkSamples = drift.stretchedSamples = 0;
    // Input samples used per output frame. An output rate of 44100 gives about 1.088, and a
    // positive v raises it, which drains the buffer faster.
    const double step = 48000.0 / rate * (1.0 + v);
    if (delay.raise && level >= delay.targetSamples - 0.5 * frameSamples)
        delay.raise = false;

    const double target = delay.targetSamples;
    const double w = highLoad ? 0.25 * target : 0.0;
    // Frames one pull uses up, rounded up. The loop below may drop up to twice that many, but no
    // more than 64, so a huge backlog is worked off over several pulls.
    const int e = std::max(1, static_cast<int>(std::ceil(n * step / frameSamples)));
    for (int i = 0; i < std::min(2 * e, 64) && playing; ++i)
    {
        if (!(haveHighest && seqDiff(highestSeq, nextSeq) >= 0))
            break;
        const double waiting = resampler.level() + (seqDiff(highestSeq, nextSeq) + 1.0) * frameSamples;
        // A backlog this large is cut at once, without waiting for the averages. With 480-sample
        // frames, a target of 960 and no high load, the limit is 2880 + 960 = 3840 samples, or 80
        // ms.
        if (waiting <= std::max(1920.0, 6.0 * frameSamples) + 2.0 * w + target)
            break;
        if (!playFrame(1))
            break;
    }

    // High load widens both limits by a quarter of the target. Without it, 120-sample frames give
    // 288 and 384, while 480-sample frames give 960 for both.
    const double f = std::max(288.0, 2.0 * frameSamples) + w, dd = std::max(384.0, 2.0 * frameSamples) + w;
    const double excess = averages.shortAvg - target;
    // Shrink when too full for long enough, stretch when too empty; never right after the other one.
    decideCorrection(playing && playClock - lastStretch >= second, excess, f, dd, 2.0 * second, lastShrink,
                     0.5 * second, shrinkWanted, shrinkNow, shrinkSince);
    // The same decision with the sign turned round. Its hold time is 0.25 s against 2 s for
    // shrinking, because an empty buffer is heard as a gap while a full one only adds delay.
    decideCorrection(playing && playClock - lastShrink >= second, -excess, f, dd, 0.25 * second, lastStretch,
                     0.25 * second, stretchWanted, stretchNow, stretchSince);
    // Catches a smaller shortage that lasts: half a second of it allows a stretch on a quiet
    // frame, a full second forces one. This must follow decideCorrection, which clears both flags
    // while the shortage is below its own limit.
    const double urgent = std::max(3.0 * drift.sigma * 48000.0, 0.75 * frameSamples);
    if (playing && -excess > urgent && playClock - lastShrink >= second && playClock - lastStretch >= second)
    {
        if (urgentSince < 0.0)
            urgentSince = playClock;
        if (playClock - urgentSince >= 0.5 * second)
            stretchWanted = true;
        if (playClock - urgentSince >= second)
            stretchNow = true;
    }
    else if (-excess <= urgent)
        urgentSince = -1.0;

    // Plays frames until the resampler holds the input for the whole block plus a margin of 3
    // samples. The mode is worked out anew each turn because playFrame clears the flags once it
    // has shrunk or stretched.
    for (int i = 0; i < 256 && playing && n * step + 3.0 > resampler.level(); ++i)
    {
        const int mode = shrinkNow ? 1 : shrinkWanted ? 2 : stretchNow ? 3 : stretchWanted ? 4 : 0;
        if (!playFrame(mode))
            break;
    }

    const int produced = resampler.read(out, n, step);
    // Covers a shortfall, such as after a reset within the loop, which empties the resampler.
    std::fill(out + 2 * produced, out + 2 * n, 0.0f);

    if (playing)
    {
        const double levelMs = bufferedSamples() / 48.0;
        publishedLevelMs.store(levelMs, std::memory_order_relaxed);
        // Weighted by block length, so that dividing by pulledFrames gives the mean level whatever
        // the block sizes.
        levelMsSum.store(levelMsSum.load(std::memory_order_relaxed) + n * levelMs, std::memory_order_relaxed);
        add(pulledFrames, n);
        publishedTargetMs.store(delay.targetSamples / 48.0, std::memory_order_relaxed);
        publishedPpm.store(v * 1e6, std::memory_order_relaxed);
        publishedFrameSamples.store(frameSamples, std::memory_order_relaxed);
        publishedNextSeq.store(static_cast<uint16_t>(nextSeq), std::memory_order_relaxed);
        const int64_t playedNow = playedSamples.load(std::memory_order_relaxed);
        // A period closes after at least 96000 played samples, two seconds. Both period counters
        // go up once per playFrame call, so the percentage is of frames, not of samples.
        if (playedNow - periodStartSamples >= 96000)
        {
            publishedConcealedPercent.store(periodSamples > 0 ? 100.0 * periodConcealed / periodSamples : 0.0,
                                            std::memory_order_relaxed);
            add(concealedPeriods);
            periodStartSamples = playedNow;
            periodSamples = periodConcealed = 0;
        }
    }
    publishedPlaying.store(playing, std::memory_order_relaxed);
    publishedJitterMs.store(delay.jitterMs(), std::memory_order_relaxed);
    publishedP95.store(delay.p95(), std::memory_order_relaxed);
    publishedP98.store(delay.p98(), std::memory_order_relaxed);
    publishedPullPeriod.store(pullPeriodMs, std::memory_order_relaxed);
    publishedBaselineShifts.store(delay.baselineShifts(), std::memory_order_relaxed);
    // Done last, so that frames are used up and figures kept as usual, and playback goes on in
    // step when the silence ends.
    if (silenced)
        std::fill(out, out + 2 * n, 0.0f);
    return playing;
}

// Runs pull and keeps the longest time and largest number of frames worked on, per second of the
// steady clock, in a ring of 16 buckets for load to read.
bool ReceiveBuffer::pullTimed(float* out, int frames) noexcept
{
    work = 0;
    const int64_t start = steadyNs();
    const bool result = pull(out, frames);
    const int64_t elapsed = steadyNs() - start;
    const int64_t startSecond = start / 1'000'000'000;
    LoadBucket& bucket = loadBuckets[startSecond % 16];
    // The bucket still holds a second at least 16 earlier, so it is cleared before use.
    if (bucket.second.load(std::memory_order_relaxed) != startSecond)
    {
        bucket.second.store(startSecond, std::memory_order_relaxed);
        bucket.maxPullNs.store(0, std::memory_order_relaxed);
        bucket.maxWork.store(0, std::memory_order_relaxed);
    }
    // A time that does not fit 32 bits (about 2.1 s) is stored as -1. The test on previous then
    // keeps it for the rest of that second, as nothing measured can be larger.
    const int32_t ns = elapsed > INT32_MAX ? -1 : static_cast<int32_t>(elapsed);
    const int32_t previous = bucket.maxPullNs.load(std::memory_order_relaxed);
    if (previous >= 0 && (ns < 0 || ns > previous))
        bucket.maxPullNs.store(ns, std::memory_order_relaxed);
    bucket.maxWork.store(std::max(bucket.maxWork.load(std::memory_order_relaxed), work),
                         std::memory_order_relaxed);
    return result;
}

ReceiveBuffer::Load ReceiveBuffer::load(int seconds) const noexcept
{
    // At most 15 of the 16 buckets are asked for. The current, unfinished second is included, so a
    // value of 1 covers only that one.
    const int n = std::clamp(seconds, 1, 15);
    const int64_t now = steadyNs() / 1'000'000'000;
    Load result;
    for (const LoadBucket& bucket : loadBuckets)
    {
        const int64_t s = bucket.second.load(std::memory_order_relaxed);
        if (s > now - n && s <= now)
        {
            const int32_t ns = bucket.maxPullNs.load(std::memory_order_relaxed);
            // The -1 marker is reported as the largest value, about 2,147,484 microseconds.
            result.maxPullUs = std::max(result.maxPullUs, ns < 0 ? INT32_MAX / 1000.0 : ns / 1000.0);
            result.maxWork = std::max(result.maxWork, bucket.maxWork.load(std::memory_order_relaxed));
        }
    }
    return result;
}

// Each value is loaded by itself, so the figures may come from slightly different moments while
// pull is running.
ReceiveStats ReceiveBuffer::statistics() const noexcept
{
    auto get = [](const auto& atom) { return atom.load(std::memory_order_relaxed); };
    ReceiveStats s;
    s.jitterMs = get(publishedJitterMs);
    s.levelMs = get(publishedLevelMs);
    s.targetMs = std::max<double>(get(playoutTargetMs), get(publishedTargetMs));
    s.rateCorrectionPpm = get(publishedPpm);
    s.p95Ms = get(publishedP95);
    s.p98Ms = get(publishedP98);
    s.frameSamples = get(publishedFrameSamples);
    s.frameMs = s.frameSamples / 48.0;
    s.pullPeriodMs = get(publishedPullPeriod);
    s.concealedPercent = get(publishedConcealedPercent);
    s.concealedPeriods = get(concealedPeriods);
    s.highLoad = get(publishedHighLoad);
    s.queueSwitches = get(queueSwitches);
    for (int q = 0; q < 2; ++q)
    {
        s.framesReceived[q] = get(receivedPerQueue[q]);
        s.bytes[q] = get(queues[q].bytes);
        s.packets[q] = get(queues[q].packets);
        s.lossPercent[q] = get(lossPercent[q]);
        s.overflows += get(queues[q].overflowed);
    }
    s.received = get(received);
    s.concealedFrames = get(concealedFrames);
    s.recovered = get(recovered);
    s.late = get(late);
    s.duplicates = get(duplicates);
    s.underrunEvents = get(underrunEvents);
    s.shrinks = get(shrinks);
    s.resyncs = get(resyncs);
    // Late frames did arrive, so they are taken off: 5 underrun frames, 10 lost or skipped and 3
    // late give 12.
    s.lost = std::max<int64_t>(0, get(underrunFrames) + get(lostOrSkipped) - s.late);
    s.concealedSamples = get(concealedSamples);
    s.playedSamples = get(playedSamples);
    s.hiccupStarts = get(hiccupStarts);
    s.pulledFrames = get(pulledFrames);
    s.levelMsSum = get(levelMsSum);
    s.stretchedSamples = get(stretchedSamples);
    s.shrunkSamples = get(shrunkSamples);
    s.uselessRedundancy = get(uselessRedundancy);
    s.fecRecovered = get(fecRecovered);
    s.baselineShiftsAndHolds = get(publishedBaselineShifts) + get(holdEvents);
    s.lateBurstsPerMinute = get(publishedLateBurstsPerMinute);
    s.smoothedLossPercent = get(smoothedLoss) * 100.0;
    s.hiccupsPerMinute = get(publishedHiccupsPerMinute);
    s.concealedMsPerMinute = get(publishedConcealedMsPerMinute);
    s.playing = get(publishedPlaying);
    return s;
}

// Reports on the time since the previous call. The previous values are plain members, so there
// must be one caller at a time. It also updates smoothedLoss, which delayContext passes on to the
// delay estimate.
FeedbackValues ReceiveBuffer::feedback() noexcept
{
    auto get = [](const auto& atom) { return atom.load(std::memory_order_relaxed); };
    const int64_t lostNow = get(lostOrSkipped), playedNow = get(played), lateNow = get(late);
    const int64_t lateNotConcealed = lateNow - get(lateConcealed), underrunsNow = get(underrunFrames);
    const int64_t dLost = lostNow - previousLost, dPlayed = playedNow - previousPlayed,
                  dLate = lateNow - previousLate;
    const int64_t dUnderruns = underrunsNow - previousUnderrunFrames;
    // A late frame without a concealment mark is taken as one counted in lostOrSkipped, so it is
    // removed again. With 10 lost, 4 of them late and 90 played, 6 remain, and 6 of 100 gives 60
    // per mille.
    const int64_t trueLosses = std::max<int64_t>(0, dLost - (lateNotConcealed - previousLateNotConcealed));
    FeedbackValues values;
    if (dPlayed + dLost != 0)
        values.lossPermille = static_cast<uint16_t>(std::lround(trueLosses * 1000.0 / (dPlayed + dLost)));
    const double smoothed = get(smoothedLoss);
    // Moves a twentieth of the way to the new value, kept as a fraction: from 0, a report of 60
    // per mille gives 0.003.
    smoothedLoss.store(smoothed + (values.lossPermille / 1000.0 - smoothed) * 0.05,
                       std::memory_order_relaxed);
    values.jitterUs = static_cast<uint32_t>(std::lround(get(publishedJitterMs) * 1000.0));
    values.nextSeq = static_cast<uint16_t>(get(publishedNextSeq));
    for (int q = 0; q < 2; ++q)
    {
        const int64_t frames = get(receivedPerQueue[q]);
        // In units of half a percent, so 5 percent becomes 10 and the top is 200. The value 255
        // lies outside that range and means that the queue brought no new frames since the last
        // call.
        values.queueLoss[q] =
            frames == previousQueueFrames[q] ? 255 : static_cast<int>(std::lround(get(lossPercent[q]) * 2.0));
        previousQueueFrames[q] = frames;
    }
    const int64_t divisor = dLost + dPlayed + dUnderruns;
    values.latePermille =
        divisor == 0 ? 0 : static_cast<int>(std::min<double>(1000.0, std::lround(dLate * 1000.0 / divisor)));
    // Reading also sets it back to zero, so a long run is reported once and the next report starts
    // afresh.
    values.maxLateRun = maxLateRun.exchange(0, std::memory_order_relaxed);
    previousLost = lostNow;
    previousPlayed = playedNow;
    previousLate = lateNow;
    previousLateNotConcealed = lateNotConcealed;
    previousUnderrunFrames = underrunsNow;
    return values;
}

} // namespace norvex::veyra
