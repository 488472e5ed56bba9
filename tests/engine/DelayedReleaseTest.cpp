#include <gtest/gtest.h>

#include <thread>

#include "engine/DelayedRelease.h"
#include "support/MessagePump.h"

TEST(DelayedRelease, HoldsForTheDelayThenLetsGoOnTheMessageThread)
{
    DelayedRelease release(150);
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    release.keep(std::move(held));
    pumpMessages(50);
    EXPECT_FALSE(watch.expired()) << "let go before the delay";
    EXPECT_TRUE(pumpMessagesUntil([&] { return watch.expired(); }, 2000));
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
