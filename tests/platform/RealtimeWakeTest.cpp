/*
 * Checks that RealtimeWake remembers one wake at most, and that waking a sleeper from another
 * thread takes no lock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/RealtimeWake.h"
#include "support/LockCounter.h"

TEST(RealtimeWake, AWakeGivenBeforeTheSleepEndsItOnceAndWakesDoNotPileUp)
{
    RealtimeWake wake;
    EXPECT_FALSE(wake.sleepFor(1000.0)) << "nothing woke it: the time runs out";
    for (int i = 0; i < 5; ++i)
        wake.wake();
    // Times are in microseconds: this sleep would last ten seconds, the ones around it a
    // millisecond.
    EXPECT_TRUE(wake.sleepFor(10.0e6)) << "a wake given while awake ends the next sleep at once";
    EXPECT_FALSE(wake.sleepFor(1000.0)) << "five wakes end one sleep, not five";
}

TEST(RealtimeWake, AnotherThreadEndsALongSleepWithoutTakingALock)
{
    RealtimeWake wake;
    std::atomic<bool> asleep{false}, woken{false};
    std::thread sleeper(
        [&]
        {
            asleep = true;
            woken = wake.sleepFor(60.0e6);
        });
    // The flag is set just before the sleep begins, so the wake may come first; a remembered wake
    // still ends it.
    while (!asleep.load())
        std::this_thread::yield();
    long locks = 0;
    {
        const LockCounter counter;
        wake.wake();
        locks = counter.count();
    }
    sleeper.join(); // returns long before the minute is up only when the wake arrived
    EXPECT_TRUE(woken.load());
    EXPECT_EQ(locks, 0);
}
