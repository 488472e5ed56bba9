#include <gtest/gtest.h>

#include "app/DelayedCall.h"
#include "support/MessagePump.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

TEST(DelayedCall, CallsOnceAfterTheDelayAndLetsGoOfWhatItHeld)
{
    int calls = 0;
    bool onMessageThread = false;
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    const auto start = juce::Time::getMillisecondCounter();
    juce::uint32 calledAt = 0;
    DelayedCall::after(120,
                       [&, held]
                       {
                           ++calls;
                           calledAt = juce::Time::getMillisecondCounter();
                           onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                       });
    held.reset();
    EXPECT_EQ(calls, 0) << "called before the message loop ran";
    EXPECT_FALSE(watch.expired());

    ASSERT_TRUE(pumpMessagesUntil([&] { return calls > 0; }, 20000));
    EXPECT_GE(calledAt - start, 100u) << "called long before the delay (the timer may round a little)";
    EXPECT_TRUE(onMessageThread);
    EXPECT_TRUE(watch.expired()) << "the call kept what it captured after it ran";

    // While a later call waits and runs, the first is not called again.
    bool later = false;
    DelayedCall::after(30, [&] { later = true; });
    ASSERT_TRUE(pumpMessagesUntil([&] { return later; }, 20000));
    EXPECT_EQ(calls, 1);
}

// Guards against the framework timer's first callback, which can come a tick early, cutting short the
// fixed waits built on it (the hold after a scene fade, the wait before dropped strips go, a mute release).
TEST(DelayedCall, NeverCallsBeforeItsFullDelayHasPassed)
{
    using Clock = std::chrono::steady_clock;
    struct Wait
    {
        int delayMs;
        Clock::time_point asked;
        Clock::time_point called;
        bool ran = false;
    };
    // Calls asked for at many points between the timer thread's ticks, with the delays the mixer uses.
    const int delays[] = {30, 75, 80, 1, 12};
    std::vector<Wait> waits;
    waits.reserve(60);
    for (int k = 0; k < 60; ++k)
    {
        waits.push_back({delays[k % 5], Clock::now(), {}});
        auto& wait = waits.back();
        DelayedCall::after(wait.delayMs,
                           [&wait]
                           {
                               wait.called = Clock::now();
                               wait.ran = true;
                           });
        // Spread the requests over the timer's ticks, with messages delivered meanwhile.
        const auto until = Clock::now() + std::chrono::microseconds(700 + 130 * (k % 7));
        while (Clock::now() < until)
            if (!juce::dispatchNextMessageOnSystemQueue(true))
                std::this_thread::yield();
    }
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            for (const auto& w : waits)
                if (!w.ran)
                    return false;
            return true;
        },
        20000));
    for (size_t k = 0; k < waits.size(); ++k)
    {
        const auto waited =
            std::chrono::duration<double, std::milli>(waits[k].called - waits[k].asked).count();
        EXPECT_GE(waited, waits[k].delayMs) << "call " << k << " of " << waits[k].delayMs << " ms";
    }
}

// Guards against calls with the same delay running out of the order they were asked in (one re-armed
// after an early tick ran after one asked for later).
TEST(DelayedCall, CallsWithTheSameDelayRunInTheOrderTheyWereAskedIn)
{
    std::vector<int> order;
    for (int k = 0; k < 40; ++k)
    {
        DelayedCall::after(70, [&order, k] { order.push_back(k); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(150 + 90 * (k % 5));
        while (std::chrono::steady_clock::now() < until)
            if (!juce::dispatchNextMessageOnSystemQueue(true))
                std::this_thread::yield();
    }
    // A shorter wait asked for last still comes first among those not yet due.
    bool early = false;
    DelayedCall::after(1, [&] { early = order.size() < 40; });
    ASSERT_TRUE(pumpMessagesUntil([&] { return order.size() == 40; }, 20000));
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(order[(size_t) k], k);
    EXPECT_TRUE(early);
}
