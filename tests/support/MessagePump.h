#pragma once

#include <juce_events/juce_events.h>

#include <memory>

namespace juce
{
// The framework's own dispatcher; its public loop is compiled out while modal loops are off.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

/** Delivers posted messages on the calling (message) thread for the given time, or until the
    condition holds. */
template <typename Condition> inline bool pumpMessagesUntil(Condition condition, int timeoutMs = 2000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
    }
    return true;
}

inline void pumpMessages(int milliseconds)
{
    pumpMessagesUntil([] { return false; }, milliseconds);
}

/** Delivers every message posted before the call, in order: a marker posted now is the last of them. */
inline bool pumpPostedMessages(int timeoutMs = 5000)
{
    auto done = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([done] { *done = true; });
    return pumpMessagesUntil([done] { return *done; }, timeoutMs);
}
