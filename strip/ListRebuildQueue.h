#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ChannelStrip;

/** Picker rebuilds put off while many strips change at once (a scene, an import): each strip is
    rebuilt once, after the change, on a coalescing timer. Thread: message */
class ListRebuildQueue : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    /** Delay after the last request before the queued strips are rebuilt. */
    static constexpr int coalesceMs = 40;

    static ListRebuildQueue& instance();

    /** Marks the strip for a rebuild (full: the send pickers as well; flags add up) and queues it once. */
    static void enqueue(ChannelStrip& strip, bool full);

    /** Strips waiting for their rebuild. */
    int pending() const noexcept { return (int) queued.size(); }
    bool isQueued(const ChannelStrip& strip, bool& full) const;

    /** Rebuilds every queued strip that still exists now, unless a bulk change still runs. */
    void flush();

    ~ListRebuildQueue() override;
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(ListRebuildQueue)

private:
    ListRebuildQueue() = default;
    void timerCallback() override;

    struct Entry
    {
        juce::Component::SafePointer<ChannelStrip> strip;
        bool full = false;
    };
    std::vector<Entry> queued;
};
