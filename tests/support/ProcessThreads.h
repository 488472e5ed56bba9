#pragma once

#include <chrono>
#include <thread>

#include <juce_core/juce_core.h>

/** The threads of this process as the kernel lists them in /proc/self/task, counted by the name their
    code gave them: a sanitizer or a system library may start threads of its own at any moment (the
    thread sanitizer's background thread appears with the first thread the test starts), and those
    must not count as ours. An ended thread leaves the list a moment after it has told the framework
    it is done, so counts are read once they settle. */
namespace ProcessThreads
{
/** The threads whose kernel name (at most 15 characters) starts with the prefix. */
inline int count(const juce::String& namePrefix)
{
    int n = 0;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        if (task.getChildFile("comm").loadFileAsString().startsWith(namePrefix))
            ++n;
    return n;
}

/** Waits (up to a generous limit: a loaded machine may take seconds to end a thread) for the count to
    reach `expected` and returns the last count read. */
inline int settleAt(const juce::String& namePrefix, int expected)
{
    int n = count(namePrefix);
    for (int i = 0; i < 2000 && n != expected; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        n = count(namePrefix);
    }
    return n;
}

/** The count once it has not changed for 50 ms (threads of an earlier test may still be ending). */
inline int settled(const juce::String& namePrefix)
{
    int n = count(namePrefix), same = 0;
    for (int i = 0; i < 200 && same < 5; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = count(namePrefix);
        same = now == n ? same + 1 : 0;
        n = now;
    }
    return n;
}
} // namespace ProcessThreads
