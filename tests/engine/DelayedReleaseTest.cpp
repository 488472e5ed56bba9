#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/DelayedRelease.h"
#include "support/MessagePump.h"

TEST(DelayedRelease, HoldsForTheDelayThenLetsGoOnTheMessageThread)
{
    DelayedRelease release(150);
    std::atomic<bool> gone{false}, onMessageThread{false};
    const auto keptAt = juce::Time::getMillisecondCounter();
    std::thread(
        [&]
        {
            release.keep(std::shared_ptr<int>(new int(1),
                                              [&](int* p)
                                              {
                                                  onMessageThread =
                                                      juce::MessageManager::existsAndIsCurrentThread();
                                                  delete p;
                                                  gone = true;
                                              }));
        })
        .join();
    EXPECT_FALSE(gone) << "let go before the delay";
    ASSERT_TRUE(pumpMessagesUntil([&] { return gone.load(); }, 20000));
    EXPECT_GE(juce::Time::getMillisecondCounter() - keptAt, 150u) << "let go before the delay";
    EXPECT_TRUE(onMessageThread) << "kept from another thread, let go on the message thread";
}

TEST(DelayedRelease, EachObjectIsHeldForTheWholeDelayFromItsOwnKeep)
{
    // Guards against one timer for several objects letting a later one go with an earlier one.
    DelayedRelease release(200);
    auto first = std::make_shared<int>(1), second = std::make_shared<int>(2);
    std::weak_ptr<int> firstWatch = first, secondWatch = second;
    // Each time is read before its keep, which reads the clock itself: read after, a tick between the
    // two made a release on time look a millisecond early.
    const auto firstAt = juce::Time::getMillisecondCounter();
    release.keep(std::move(first));
    pumpMessages(100);
    const auto secondAt = juce::Time::getMillisecondCounter();
    release.keep(std::move(second));

    ASSERT_TRUE(pumpMessagesUntil([&] { return firstWatch.expired(); }, 20000));
    const auto firstGone = juce::Time::getMillisecondCounter();
    EXPECT_GE(firstGone - firstAt, 200u);
    ASSERT_TRUE(pumpMessagesUntil([&] { return secondWatch.expired(); }, 20000));
    EXPECT_GE(juce::Time::getMillisecondCounter() - secondAt, 200u);
}

TEST(DelayedRelease, WhatIsStillHeldGoesWithTheOwnerFromAnyThread)
{
    // Guards against kept objects leaking when the owner goes before the delay has run out.
    std::weak_ptr<int> fromMessage, fromOther;
    {
        DelayedRelease release(60000);
        auto a = std::make_shared<int>(1);
        fromMessage = a;
        release.keep(std::move(a));
        std::thread(
            [&]
            {
                auto b = std::make_shared<int>(2);
                fromOther = b;
                release.keep(std::move(b));
            })
            .join();
        pumpMessages(50);
        EXPECT_FALSE(fromMessage.expired());
        EXPECT_FALSE(fromOther.expired());
    }
    EXPECT_TRUE(fromMessage.expired());
    EXPECT_TRUE(fromOther.expired());
}
