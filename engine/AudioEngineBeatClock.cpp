// The last step of every callback: the beat clock moves on by the block, following external MIDI sync
// when it is on, and the block's load is measured and recorded.

#include "engine/AudioEngineChannel.h"

#include "engine/BeatClock.h"
#include "effects/framework/InsertEffect.h"
#include "platform/CycleClock.h"

#include <cmath>

namespace
{
// A measured tempo outside 30 to 300 BPM is ignored, and the clock then keeps the tempo it had.
constexpr float minSyncBpm = 30.0f;
constexpr float maxSyncBpm = 300.0f;
// Limits how far timecode is carried on from its last stamp, so a late message moves the position
// by a quarter second at most.
constexpr double maxTimecodeCatchUpSeconds = 0.25;
// The share of each new reading taken into the smoothed figures: at 100 us, a 200 us block moves
// the average to 102.
constexpr float smoothing = 0.02f;
// 480 samples at 48 kHz have a budget of 10 ms, so callbacks more than 16 ms apart count as late.
constexpr double lateFactor = 1.6;

float ticksToUs(juce::int64 ticks) noexcept
{
    return (float) ((double) ticks * 1.0e6 / (double) juce::Time::getHighResolutionTicksPerSecond());
}

/** The external position in beats that the reader reports now. */
double externalBeats(const MidiSyncReader& sync, double nowMs) noexcept
{
    if (sync.isMtcMode())
    {
        double seconds = sync.getMtcSeconds();
        if (sync.isReceiving(nowMs))
            seconds += juce::jlimit(0.0, maxTimecodeCatchUpSeconds, (nowMs - sync.getMtcStampMs()) * 0.001);
        // The timecode gives seconds only, so the clock's own tempo turns them into beats: 10 s at
        // 120 BPM is beat 20.
        return (double) BeatClock::bpm().load() * seconds / 60.0;
    }
    double beats = (double) sync.getClockTicks() / MidiSyncReader::ticksPerBeat;
    if (sync.isRunning())
    {
        // The part of the current tick that has passed since it arrived.
        const double tickMs =
            60000.0 / (juce::jmax((double) sync.getClockBpm(), 30.0) * MidiSyncReader::ticksPerBeat);
        // The limit of one tick keeps the position from running past a tick that has not arrived.
        // The 30 BPM floor above keeps the tick length finite when the measured tempo is zero.
        beats +=
            juce::jlimit(0.0, 1.0, (nowMs - sync.getLastMessageMs()) / tickMs) / MidiSyncReader::ticksPerBeat;
    }
    return beats;
}
} // namespace

// The callback also calls this when the engine lock was busy and nothing was rendered, so the beat
// position keeps up with device time.
void AudioEngine::advanceBeatClock(const BlockInfo& info) noexcept
{
    const int n = info.numSamples;
    const double rate = deviceRate.load(std::memory_order_relaxed);
    // Written as a negation so that a NaN rate is turned away too; both values are divisors or
    // factors of the budget below.
    if (n < 1 || !(rate > 0.0))
        return;

    if (sync.isEnabled())
    {
        const double nowMs = sync.millisecondClock();
        if (!sync.isMtcMode() && sync.isReceiving(nowMs))
        {
            const float measured = sync.getClockBpm();
            if (measured >= minSyncBpm && measured <= maxSyncBpm)
            {
                // Rounded to a tenth, so small jitter in the measurement does not show: 119.97
                // becomes 120.0.
                BeatClock::bpm().store((float) (std::round((double) measured * 10.0) * 0.1));
                BeatClock::tempoSource().store(BeatClock::midiClockTempo);
            }
        }
        const bool locked = sync.isLocked(nowMs);
        BeatClock::syncTo(externalBeats(sync, nowMs), locked, n, rate);
    }
    else
    {
        BeatClock::running().store(true);
        BeatClock::advance(n, rate);
    }

    const float blockUs = (float) CycleClock::toMicroseconds(CycleClock::now() - info.startCycles);
    // These ticks come from the high-resolution timer, unlike the cycle counts around them, and
    // need their own conversion.
    const float forkedUs = ticksToUs(forkedTicks);
    // Load and store are separate steps, so this relies on the callback being the only writer.
    smoothedBlockUs.store(smoothedBlockUs.load() + smoothing * (blockUs - smoothedBlockUs.load()));
    smoothedForkedUs.store(smoothedForkedUs.load() + smoothing * (forkedUs - smoothedForkedUs.load()));
    lastBlockUs.store(blockUs, std::memory_order_relaxed);
    lastForkedUs.store(forkedUs, std::memory_order_relaxed);

    const double budgetSeconds = (double) n / rate;
    const float load = (float) (blockUs * 1.0e-6 / budgetSeconds);
    if (load > peakLoad.load(std::memory_order_relaxed))
        peakLoad.store(load, std::memory_order_relaxed);

    BlockStats stats;
    stats.blockUs = blockUs;
    stats.budgetUs = (float) (budgetSeconds * 1.0e6);
    stats.intervalUs = (float) info.intervalUs;
    if (load > 1.0f)
    {
        overruns.fetch_add(1, std::memory_order_relaxed);
        stats.kind = BlockStats::overrun;
        stats.preChannelsUs = preChannelsUs;
        stats.channelsUs = channelsUs;
        stats.postChannelsUs = postChannelsUs;
        // The block has let go of the engine lock by now; the channel list is only walked while one more
        // try holds it, since the message thread may be changing the list. Busy: the record names none.
        if (engineLock.tryEnter())
        {
            const Channel* slowest = nullptr;
            // Starting below zero lets a channel with a cost of 0 be chosen; on a tie the earlier
            // one stays.
            float slowestUs = -1.0f;
            for (const auto* channel : channels)
                if (const float us = channel->lastCostUs.load(std::memory_order_relaxed); us > slowestUs)
                {
                    slowest = channel;
                    slowestUs = us;
                }
            if (slowest != nullptr)
            {
                stats.slowestType = slowest->type.load(std::memory_order_relaxed);
                stats.slowestNumber = slowest->number.load(std::memory_order_relaxed);
                stats.slowestUs = slowestUs;
                float insertUs = -1.0f;
                for (const auto& slot : slowest->inserts)
                    if (const auto* effect = slot.load(std::memory_order_acquire); effect != nullptr)
                        if (const float us = effect->processingUs.load(std::memory_order_relaxed);
                            us > insertUs)
                        {
                            insertUs = us;
                            stats.slowestInsertTypeId = effect->typeId();
                            stats.slowestInsertUs = us;
                        }
            }
            // Nothing between the try and this exit may return early, or the next callback would
            // find the lock taken.
            engineLock.exit();
        }
        stats.forkedUs = forkedUs;
        stats.finishUs = (float) CycleClock::toMicroseconds(finishTicks);
        stats.maxFinishUs = (float) CycleClock::toMicroseconds(maxFinishTicks);
        // Reset to -1 only on blocks whose finishes are timed, so it can describe an earlier
        // block; while negative, the number is reported as 0.
        stats.maxFinishType = maxFinishType;
        stats.maxFinishNumber = maxFinishType >= 0 ? maxFinishNumber : 0;
        stats.poolWorkers = blockPool != nullptr ? blockPool->numWorkers() : 0;
        pushBlockStats(stats);
    }
    else if (info.intervalUs > 0.0 && info.intervalUs > lateFactor * stats.budgetUs)
    {
        // Reached only when the block itself kept within budget, so an overrun is never recorded
        // as late as well.
        stats.kind = BlockStats::late;
        pushBlockStats(stats);
    }
}
