/*
 * Pending flags live on the strip, while the queue holds only weak pointers to strips. `enqueue`
 * sets the flags and starts the timer; ticks through `workOff`, or `flush` in one go, take entries
 * out and call `flushPendingRebuild` on strips that still exist.
 */
#include "strip/ListRebuildQueue.h"

#include <algorithm>

#include "mixer/BulkChange.h"
#include "strip/ChannelStrip.h"

ListRebuildQueue::~ListRebuildQueue()
{
    stopTimer();
    queued.clear();
}

void ListRebuildQueue::enqueue(ChannelStrip& strip, bool full)
{
    strip.fullRebuildPending = strip.fullRebuildPending || full;
    // The entry already waiting reads the widened flag when its turn comes.
    if (strip.rebuildPending)
        return;
    strip.rebuildPending = true;
    auto& q = strip.mixerScreen().listRebuilds();
    // Strips deleted while they waited leave nothing to do.
    q.queued.erase(
        std::remove_if(q.queued.begin(), q.queued.end(), [](const auto& e) { return e == nullptr; }),
        q.queued.end());
    q.queued.push_back(&strip);
    if (!q.isTimerRunning())
        q.startTimer(tickIntervalMs);
}

bool ListRebuildQueue::isQueued(const ChannelStrip& strip, bool& full) const
{
    full = strip.fullRebuildPending;
    return strip.rebuildPending;
}

void ListRebuildQueue::flush()
{
    if (bulk.active())
        return;
    stopTimer();
    // Taken out first: a rebuild may queue again.
    auto work = std::move(queued);
    // A moved-from deque has unspecified contents, so it is emptied before rebuilds add to it.
    queued.clear();
    for (auto& entry : work)
        if (auto* strip = entry.getComponent())
            strip->flushPendingRebuild();
    if (!queued.empty())
        startTimer(tickIntervalMs);
}

int ListRebuildQueue::workOff()
{
    const double start = clock();
    int taken = 0;
    // The clock is read after each entry: with rebuilds of 3 ms, the checks see 3, 6 and 9, so
    // three are taken.
    do
    {
        if (queued.empty())
            break;
        auto entry = queued.front();
        queued.pop_front();
        ++taken;
        if (auto* strip = entry.getComponent())
            strip->flushPendingRebuild();
    } while (clock() - start < timeBoxMs);
    return taken;
}

void ListRebuildQueue::timerCallback()
{
    // Still inside the bulk change: the timer keeps running and tries again.
    if (bulk.active())
        return;
    workOff();
    if (queued.empty())
        stopTimer();
}
