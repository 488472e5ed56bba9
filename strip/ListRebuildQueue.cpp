#include "strip/ListRebuildQueue.h"

#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"

JUCE_IMPLEMENT_SINGLETON(ListRebuildQueue)

ListRebuildQueue::~ListRebuildQueue()
{
    clearSingletonInstance();
}

ListRebuildQueue& ListRebuildQueue::instance()
{
    // Deleted with the other shutdown objects while the message thread still runs its timers.
    return *getInstance();
}

void ListRebuildQueue::enqueue(ChannelStrip& strip, bool full)
{
    auto& q = instance();
    for (auto& entry : q.queued)
        if (entry.strip.getComponent() == &strip)
        {
            entry.full = entry.full || full;
            q.startTimer(coalesceMs);
            return;
        }
    q.queued.push_back({&strip, full});
    q.startTimer(coalesceMs);
}

bool ListRebuildQueue::isQueued(const ChannelStrip& strip, bool& full) const
{
    for (const auto& entry : queued)
        if (entry.strip.getComponent() == &strip)
        {
            full = entry.full;
            return true;
        }
    return false;
}

void ListRebuildQueue::flush()
{
    if (BulkChange::active())
        return;
    stopTimer();
    // Taken out first: a rebuild may queue again.
    auto work = std::move(queued);
    queued.clear();
    for (auto& entry : work)
        if (auto* strip = entry.strip.getComponent())
            strip->rebuildRoutingLists(entry.full);
}

void ListRebuildQueue::timerCallback()
{
    // Still inside the bulk change: the timer keeps running and tries again.
    flush();
}
