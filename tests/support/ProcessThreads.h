#pragma once

#include <chrono>
#include <thread>

#include <juce_core/juce_core.h>

/** The threads of this process as the kernel lists them in /proc/self/task. An ended thread leaves the
    list a moment after it has told the framework it is done, so counts are read once they settle. */
namespace ProcessThreads
{
inline int count()
{
    return juce::File("/proc/self/task").getNumberOfChildFiles(juce::File::findDirectories);
}

/** Waits (up to a generous limit: a loaded machine may take seconds to end a thread) for the count to
    reach `expected` and returns the last count read. */
inline int settleAt(int expected)
{
    int n = count();
    for (int i = 0; i < 2000 && n != expected; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        n = count();
    }
    return n;
}

/** The count once it has not changed for 50 ms (threads of an earlier test may still be ending). */
inline int settled()
{
    int n = count(), same = 0;
    for (int i = 0; i < 200 && same < 5; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = count();
        same = now == n ? same + 1 : 0;
        n = now;
    }
    return n;
}
} // namespace ProcessThreads
