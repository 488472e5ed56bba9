#include <gtest/gtest.h>

#include "app/DelayedCalls.h"
#include "support/DelayedWitness.h"
#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
/** Delivers messages for a while, so requests land at many points between the timer thread's ticks. */
void spreadOver(std::chrono::microseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < until)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::yield();
}

} // namespace

TEST(DelayedCalls, CallsOnceAfterTheDelayAndLetsGoOfWhatItHeld)
{
    DelayedCalls delayed;
    int calls = 0;
    bool onMessageThread = false;
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    const auto start = juce::Time::getMillisecondCounter();
    juce::uint32 calledAt = 0;
    delayed.after(120,
                  [&, held]
                  {
                      ++calls;
                      calledAt = juce::Time::getMillisecondCounter();
                      onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                  });
    held.reset();
    EXPECT_EQ(calls, 0) << "called before the message loop ran";
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(delayed.waiting(), 1);

    ASSERT_TRUE(pumpMessagesUntil([&] { return calls > 0; }, 20000));
    EXPECT_GE(calledAt - start, 100u) << "called long before the delay (the timer may round a little)";
    EXPECT_TRUE(onMessageThread);
    EXPECT_TRUE(watch.expired()) << "the call kept what it captured after it ran";
    EXPECT_EQ(delayed.waiting(), 0);

    // While a later call waits and runs, the first is not called again.
    bool later = false;
    delayed.after(30, [&] { later = true; });
    ASSERT_TRUE(pumpMessagesUntil([&] { return later; }, 20000));
    EXPECT_EQ(calls, 1);
}

// Guards against the framework timer's first callback, which can come a tick early, cutting short the
// fixed waits built on it (the hold after a scene fade, the wait before dropped strips go, a mute release).
TEST(DelayedCalls, NeverCallsBeforeItsFullDelayHasPassed)
{
    using Clock = std::chrono::steady_clock;
    struct Wait
    {
        int delayMs;
        Clock::time_point asked;
        Clock::time_point called;
        bool ran = false;
    };
    DelayedCalls delayed;
    // Calls asked for at many points between the timer thread's ticks, with the delays the mixer uses.
    const int delays[] = {30, 75, 80, 1, 12};
    std::vector<Wait> waits;
    waits.reserve(60);
    for (int k = 0; k < 60; ++k)
    {
        waits.push_back({delays[k % 5], Clock::now(), {}});
        auto& wait = waits.back();
        delayed.after(wait.delayMs,
                      [&wait]
                      {
                          wait.called = Clock::now();
                          wait.ran = true;
                      });
        spreadOver(std::chrono::microseconds(700 + 130 * (k % 7)));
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
TEST(DelayedCalls, CallsWithTheSameDelayRunInTheOrderTheyWereAskedIn)
{
    DelayedCalls delayed;
    std::vector<int> order;
    for (int k = 0; k < 40; ++k)
    {
        delayed.after(70, [&order, k] { order.push_back(k); });
        spreadOver(std::chrono::microseconds(150 + 90 * (k % 5)));
    }
    // A shorter wait asked for last still comes first among those not yet due.
    bool early = false;
    delayed.after(1, [&] { early = order.size() < 40; });
    ASSERT_TRUE(pumpMessagesUntil([&] { return order.size() == 40; }, 20000));
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(order[(size_t) k], k);
    EXPECT_TRUE(early);
}

// Guards against a call outliving the object it was asked for and running on it after it went.
TEST(DelayedCalls, ACallWhoseHolderWentNeverRuns)
{
    struct Holder
    {
        explicit Holder(std::shared_ptr<int> count) : ran(std::move(count)) {}
        void askSoon(int delayMs)
        {
            delayed.after(delayMs, [count = ran] { ++*count; });
        }
        std::shared_ptr<int> ran;
        DelayedCalls delayed;
    };
    auto ran = std::make_shared<int>(0);
    auto staying = std::make_unique<Holder>(ran);
    auto going = std::make_unique<Holder>(ran);
    staying->askSoon(30);
    going->askSoon(30);
    going->askSoon(1);
    EXPECT_EQ(going->delayed.waiting(), 2);
    going.reset();

    ASSERT_TRUE(pumpMessagesPast(30 + 50));
    EXPECT_EQ(*ran, 1) << "only the call of the holder that stayed ran";
    EXPECT_EQ(staying->delayed.waiting(), 0);
}

// Guards against a call that deletes its holder leaving the holder's loop running on the deleted calls.
TEST(DelayedCalls, ACallThatDeletesItsHolderEndsTheHoldersCallsThere)
{
    auto delayed = std::make_unique<DelayedCalls>();
    int after = 0;
    bool deleted = false;
    delayed->after(20,
                   [&]
                   {
                       delayed.reset();
                       deleted = true;
                   });
    delayed->after(20, [&] { ++after; });
    ASSERT_TRUE(pumpMessagesUntil([&] { return deleted; }, 20000));
    ASSERT_TRUE(pumpMessagesPast(20 + 50));
    EXPECT_EQ(after, 0) << "a call of the deleted holder ran";
}

// Guards against one holder's calls or its going disturbing another's: each keeps its own order and
// every one of its calls runs.
TEST(DelayedCalls, TwoHoldersKeepTheirOrderWhileAThirdGoes)
{
    DelayedCalls first, second;
    auto third = std::make_unique<DelayedCalls>();
    std::vector<int> ofFirst, ofSecond;
    for (int k = 0; k < 30; ++k)
    {
        first.after(60, [&ofFirst, k] { ofFirst.push_back(k); });
        if (third != nullptr)
            third->after(60, [] {});
        second.after(45, [&ofSecond, k] { ofSecond.push_back(k); });
        spreadOver(std::chrono::microseconds(150 + 90 * (k % 5)));
        if (k == 15)
            third.reset();
    }
    ASSERT_TRUE(pumpMessagesUntil([&] { return ofFirst.size() == 30 && ofSecond.size() == 30; }, 20000));
    ASSERT_TRUE(pumpMessagesPast(60 + 50));

    std::vector<int> expected;
    for (int k = 0; k < 30; ++k)
        expected.push_back(k);
    EXPECT_EQ(ofFirst, expected);
    EXPECT_EQ(ofSecond, expected);
}

// Guards against calls done for a component outliving it: a dialog's focus looks, a control's menu check.
TEST(DelayedCalls, CallsHeldByAComponentGoWithIt)
{
    auto control = std::make_unique<juce::Component>();
    auto& held = DelayedCalls::heldBy(*control);
    EXPECT_EQ(&DelayedCalls::heldBy(*control), &held) << "a component holds one set of calls";

    int ran = 0;
    held.after(10, [&] { ++ran; });
    ASSERT_TRUE(pumpMessagesUntil([&] { return ran == 1; }, 20000));

    held.after(30, [&] { ++ran; });
    juce::Component other;
    DelayedCalls::heldBy(other).after(30, [&] { ran += 10; });
    control.reset();
    ASSERT_TRUE(pumpMessagesPast(30 + 50));
    EXPECT_EQ(ran, 11) << "the call held by the component that went ran";
}
