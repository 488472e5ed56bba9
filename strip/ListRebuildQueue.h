#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>

class BulkChange;
class ChannelStrip;

/** Picker rebuilds spread over message-thread ticks: every strip is queued once (a request while it
    waits only widens its rebuild to the send pickers), and a tick stops taking strips once its time box
    is spent. Nothing is rebuilt while a bulk change still runs. Each mixer has one
    (`MixerStrips::listRebuilds`). Thread: message */
class ListRebuildQueue : private juce::Timer
{
public:
    /** A queue that waits while `bulk`, its mixer's, is active; the mixer outlives it. */
    explicit ListRebuildQueue(const BulkChange& bulk) : bulk(bulk) {}
    ~ListRebuildQueue() override;

    static constexpr int tickIntervalMs = 15;
    /** A tick takes no further strip once this much time has passed since it began. */
    static constexpr double timeBoxMs = 8.0;

    /** Marks the strip for a rebuild (full: the send pickers as well; flags add up) and queues it once,
        in its own mixer's queue. */
    static void enqueue(ChannelStrip& strip, bool full);

    /** Queue entries not yet reached, a strip removed meanwhile included. */
    int pending() const noexcept { return (int) queued.size(); }
    bool isQueued(const ChannelStrip& strip, bool& full) const;
    bool ticking() const noexcept { return isTimerRunning(); }

    /** Rebuilds every queued strip that still exists now, unless a bulk change still runs. */
    void flush();
    /** One tick's work: strips from the front of the queue until the time box is spent (at least one).
        Returns how many entries it took. */
    int workOff();

    /** The high-resolution millisecond clock the time box is measured with (replaceable by tests). */
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes(); };

private:
    void timerCallback() override;

    const BulkChange& bulk;
    std::deque<juce::Component::SafePointer<ChannelStrip>> queued;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ListRebuildQueue)
};
