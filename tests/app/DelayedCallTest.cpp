#include <gtest/gtest.h>

#include "app/DelayedCall.h"
#include "support/MessagePump.h"

#include <memory>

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
