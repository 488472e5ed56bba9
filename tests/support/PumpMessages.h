#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// The framework's own dispatch step; modal loops are off, so tests drive the queue with it.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

/** Runs the message queue until `done` answers true or the time is up; returns `done`'s last answer. */
inline bool pumpMessagesUntil(const std::function<bool()>& done, int timeoutMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

/** Runs the message queue for a while. */
inline void pumpMessages(int ms)
{
    pumpMessagesUntil([] { return false; }, ms);
}
