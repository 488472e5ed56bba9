#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/MessagePump.h"

TEST(MainComponent, OwnsThePublishedEngineAndRebuildsTheOrderOnItsTimer)
{
    auto main = std::make_unique<MainComponent>();
    auto& engine = main->getEngine();
    EXPECT_EQ(AudioEngine::instance(), &engine);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&engine) % 128, 0u);
    EXPECT_EQ(engine.workerCount, 0);

    {
        ChannelStrip master(ChannelType::master, 1);
        ChannelStrip voice(ChannelType::audio, 1);
        EXPECT_EQ(engine.getChannels().size(), 2u);
        EXPECT_TRUE(engine.orderSignature.empty());
        // The timer (or the posted order update) builds the order from the new graph.
        EXPECT_TRUE(pumpMessagesUntil([&] { return !engine.orderSignature.empty(); }, 3000));
    }
    EXPECT_TRUE(engine.getChannels().empty());

    main.reset();
    EXPECT_EQ(AudioEngine::instance(), nullptr);
}
