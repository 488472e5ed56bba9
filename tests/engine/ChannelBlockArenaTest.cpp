// The channels' block buffers lie in one arena, each kind in processing order, and keep the samples
// they hold wherever they move: into a new layout, and home into the record when it leaves the engine.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "support/EngineRig.h"
#include "support/Signals.h"

#include <vector>

namespace
{
using Channel = AudioEngine::Channel;
using Signal = std::vector<float>;
constexpr int block = 128;
constexpr double rate = 48000.0;

/** Three live mono channels on inputs 1 to 3 into master 1, and the master, in order. */
struct ThreeChannels
{
    ThreeChannels()
    {
        for (int i = 1; i <= 3; ++i)
            live.push_back(&rig.add(ChannelType::audio, i, IoRouting::inputMonoId(i)));
        rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        rig.order();
        for (int i = 0; i < 3; ++i)
            in.push_back(Signals::sine(300.0 + 170.0 * i, rate, 8 * block, 0.4f));
    }

    EngineRig rig{block, rate, 4, 2};
    std::vector<Channel*> live;
    std::vector<Signal> in;
};

/** The channel's post-insert samples of the last block. */
Signal postSamples(const Channel& c)
{
    const auto pair = c.postPair();
    return Signal(pair.left, pair.left + block);
}
} // namespace

TEST(ChannelBlockArena, EachKindOfBufferRunsThroughTheChannelsInProcessingOrder)
{
    ThreeChannels mix;
    const auto& order = mix.rig.engine.getOrderList();
    ASSERT_EQ(order.size(), 4u);
    // As long as the engine's longest block, which may be longer than the device's.
    const int length = order[0]->blockBufferLength();
    EXPECT_GE(length, block);
    for (size_t k = 0; k + 1 < order.size(); ++k)
    {
        EXPECT_EQ(order[k + 1]->blockBufferLength(), length);
        EXPECT_EQ(order[k + 1]->firstBlockBuffer(), order[k]->firstBlockBuffer() + length)
            << "the channel at " << k + 1 << " is right behind the one before";
    }
}

TEST(ChannelBlockArena, ANewLayoutKeepsTheSamplesTheBuffersHold)
{
    ThreeChannels mix;
    for (int b = 0; b < 4; ++b)
        mix.rig.runBlock(block, mix.in, b * block);
    auto& second = *mix.live[1];
    const auto before = postSamples(second);
    const auto* place = second.firstBlockBuffer();
    ASSERT_GT(Signals::peak(before, 0, block), 0.1f);

    mix.rig.add(ChannelType::audio, 4, IoRouting::inputMonoId(4));
    mix.rig.order();
    ASSERT_NE(second.firstBlockBuffer(), place) << "the layout moved the channel";
    EXPECT_EQ(postSamples(second), before);
}

// Guards against a record that left the engine still pointing into the arena, which the next layout
// frees and hands to other channels.
TEST(ChannelBlockArena, ARecordThatLeavesTheEngineTakesItsSamplesHome)
{
    ThreeChannels mix;
    for (int b = 0; b < 4; ++b)
        mix.rig.runBlock(block, mix.in, b * block);
    auto& gone = *mix.live[0];
    const auto before = postSamples(gone);
    ASSERT_GT(Signals::peak(before, 0, block), 0.1f);

    mix.rig.engine.removeChannelFromEngine(gone);
    // Two layouts: the first frees the storage the record lay in, the second takes storage of that size
    // again, which the other channels then write.
    mix.rig.order();
    mix.rig.add(ChannelType::audio, 4, IoRouting::inputMonoId(4));
    mix.rig.order();
    const std::vector<Signal> loud(4, Signals::sine(1000.0, rate, 8 * block, 0.9f));
    for (int b = 0; b < 4; ++b)
        mix.rig.runBlock(block, loud, b * block);
    EXPECT_EQ(postSamples(gone), before);
}
