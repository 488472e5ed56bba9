#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "support/EngineRig.h"
#include "support/Signals.h"
#include "support/TestEffects.h"

namespace
{
using Channel = AudioEngine::Channel;
using Signal = std::vector<float>;
constexpr double rate = 48000.0;

juce::uint32 fakeNow = 1000;
juce::uint32 fakeClock()
{
    return fakeNow;
}

/** Reports its deletion. */
struct Tracked
{
    explicit Tracked(bool& flag) : deleted(flag) {}
    ~Tracked() { deleted = true; }
    bool& deleted;
};

/** A channel playing through an echo insert on a rig whose retire clock the test moves. */
struct EchoRig
{
    explicit EchoRig(int outputs = 2, int channelOutput = IoRouting::noOutputId) : rig(128, rate, 2, outputs)
    {
        rig.engine.setMillisecondClock(&fakeClock);
        auto owned = std::make_unique<TestEffects::Echo>(&deleted, &deletedOnMessageThread);
        echo = owned.get();
        effect = std::move(owned);
        channel = &rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), channelOutput);
        channel->setInsert(0, echo);
        rig.order();
    }

    /** The strip's side of removing the insert: clear the slot, then hand the effect over. */
    void removeAsTail(float gain)
    {
        channel->setInsert(0, nullptr);
        rig.engine.addTailToEngine(std::move(effect), gain);
    }
    void removeAndRetire()
    {
        channel->setInsert(0, nullptr);
        rig.engine.retire(std::move(effect));
    }

    bool deleted = false, deletedOnMessageThread = false; // outlive the engine, which may delete the echo
    EngineRig rig;
    std::unique_ptr<InsertEffect> effect;
    TestEffects::Echo* echo = nullptr;
    Channel* channel = nullptr;
};
} // namespace

TEST(EffectTails, RemovedEchoRingsOutOnTheOutputsAndIsFreedOnTheMessageThread)
{
    fakeNow = 1000;
    EchoRig r;
    const auto burst = Signals::sine(750.0, rate, 1024, 0.5f);
    std::vector<Signal> out;
    for (int b = 0; b < 8; ++b)
        r.rig.runBlock(128, {burst, burst}, b * 128, &out);
    r.removeAsTail(1.0f);
    EXPECT_EQ(r.rig.engine.pendingTailCount(), 1);

    out.clear();
    for (int b = 0; b < 3; ++b)
        r.rig.runBlock(128, {}, 0, &out);
    EXPECT_EQ(Signals::peak(out[0], 0, 256), 0.0f);    // pending for two blocks
    EXPECT_GT(Signals::peak(out[0], 256, 128), 0.05f); // heard from the third
    EXPECT_EQ(r.rig.engine.activeTailCount(), 1);

    // It rings down, stays quiet for more than half a second of blocks, then is finished.
    int blocks = 3;
    while (r.rig.engine.activeTailCount() == 1 && blocks < 2000)
    {
        r.rig.runBlock(128, {}, 0, &out);
        ++blocks;
    }
    const int quietLimit = (int) (rate * 0.5 / 128);
    const int lastLoud = Signals::firstAbove(std::vector<float>(out[0].rbegin(), out[0].rend()), 0.0005f);
    const int quietBlocksAtEnd = lastLoud / 128;
    EXPECT_GT(quietBlocksAtEnd, quietLimit - 1);
    EXPECT_LT(quietBlocksAtEnd, quietLimit + 3);
    EXPECT_EQ(r.rig.engine.finishedTailCount(), 1);
    EXPECT_FALSE(r.deleted);

    r.rig.order(); // collected into the retire list
    EXPECT_EQ(r.rig.engine.finishedTailCount(), 0);
    EXPECT_EQ(r.rig.engine.retiredCount(), 1);
    EXPECT_FALSE(r.deleted);
    for (int b = 0; b < 8; ++b)
        r.rig.runBlock(128);
    fakeNow += 501;
    r.rig.order();
    EXPECT_TRUE(r.deleted);
    EXPECT_TRUE(r.deletedOnMessageThread);
}

TEST(EffectTails, TailPlaysLeftOnEvenAndRightOnOddOutputsAtTheChannelGain)
{
    for (float gain : {0.5f, 0.0f})
    {
        EchoRig r(4);
        const auto burst = Signals::sine(750.0, rate, 1024, 0.5f);
        for (int b = 0; b < 8; ++b)
            r.rig.runBlock(128, {burst}, b * 128); // left only
        r.removeAsTail(gain);
        std::vector<Signal> out;
        for (int b = 0; b < 40; ++b)
            r.rig.runBlock(128, {}, 0, &out);

        EXPECT_EQ(out[0], out[2]) << gain;
        EXPECT_EQ(Signals::peak(out[1], 0, 5120), 0.0f) << gain;
        EXPECT_EQ(Signals::peak(out[3], 0, 5120), 0.0f) << gain;
        if (gain > 0.0f)
            EXPECT_GT(Signals::peak(out[0], 0, 5120), 0.05f);
        else
            EXPECT_EQ(Signals::peak(out[0], 0, 5120), 0.0f); // a muted channel's tail rings silently
        for (int b = 0; b < 400 && r.rig.engine.activeTailCount() > 0; ++b)
            r.rig.runBlock(128);
        EXPECT_EQ(r.rig.engine.finishedTailCount(), 1) << gain;
    }
}

TEST(EffectTails, TooManyTailsAreRetiredWithoutRingingOut)
{
    EngineRig rig;
    for (int i = 0; i < 33; ++i)
        rig.engine.addTailToEngine(std::make_unique<TestEffects::Echo>(), 1.0f);
    EXPECT_EQ(rig.engine.pendingTailCount(), 32);
    EXPECT_EQ(rig.engine.retiredCount(), 1);
    rig.engine.addTailToEngine(nullptr, 1.0f);
    EXPECT_EQ(rig.engine.pendingTailCount(), 32);

    rig.order(); // at most 16 stay pending
    EXPECT_EQ(rig.engine.pendingTailCount(), 16);
    EXPECT_EQ(rig.engine.retiredCount(), 17);

    for (int b = 0; b < 4; ++b)
        rig.runBlock(128);
    EXPECT_EQ(rig.engine.activeTailCount(), 16);
    EXPECT_EQ(rig.engine.pendingTailCount(), 0);
}

TEST(EffectTails, RetiredObjectWaitsForTimeAndAudioBlocks)
{
    struct Case
    {
        const char* what;
        juce::uint32 startMs, elapsedMs;
        int blocks;
        bool deleted;
    };
    const Case cases[] = {
        {"501 ms and 8 blocks", 5000, 501, 8, true},
        {"500 ms", 5000, 500, 8, false},
        {"7 blocks", 5000, 501, 7, false},
        {"device stopped", 5000, 60000, 0, false},
        {"across the wrap of the millisecond counter", 0xFFFFFF00u, 501, 8, true},
    };
    for (const auto& k : cases)
    {
        EngineRig rig;
        rig.engine.setMillisecondClock(&fakeClock);
        fakeNow = k.startMs;
        bool deleted = false;
        rig.engine.retire(std::make_unique<Tracked>(deleted));
        for (int b = 0; b < k.blocks; ++b)
        {
            rig.runBlock(128);
            rig.order(); // many order updates in between change nothing
        }
        EXPECT_FALSE(deleted) << k.what;
        fakeNow += k.elapsedMs;
        for (int i = 0; i < 5; ++i)
            rig.order();
        EXPECT_EQ(deleted, k.deleted) << k.what;
    }
}

// Guards against deleting an effect that a channel still runs once oversized blocks stop being dropped.
TEST(EffectTails, RetiredEffectOutlivesBlocksDroppedForTheirSize)
{
    fakeNow = 1000;
    EchoRig r(2, 1);
    const auto burst = Signals::sine(750.0, rate, 1024, 0.5f);
    for (int b = 0; b < 8; ++b)
        r.rig.runBlock(128, {burst, burst}, b * 128);
    r.removeAndRetire();

    // The device now hands blocks larger than the buffers: all dropped, but they count as callbacks.
    for (int b = 0; b < 20; ++b)
        r.rig.runBlock(1024);
    fakeNow += 2000;
    r.rig.order();
    ASSERT_FALSE(r.deleted);

    // The first block that runs the channels fades the removed effect out: it must still exist.
    const int runs = r.echo->runs;
    r.rig.runBlock(128);
    EXPECT_EQ(r.echo->runs, runs + 1);

    for (int b = 0; b < 7; ++b)
        r.rig.runBlock(128);
    r.rig.order();
    EXPECT_TRUE(r.deleted);
}

// Guards against a tail starting to ring while the channel that held it has not run since its removal.
TEST(EffectTails, TailWaitsForBlocksThatRanTheChannels)
{
    fakeNow = 1000;
    EchoRig r;
    const auto burst = Signals::sine(750.0, rate, 1024, 0.5f);
    for (int b = 0; b < 8; ++b)
        r.rig.runBlock(128, {burst, burst}, b * 128);
    r.removeAsTail(1.0f);
    for (int b = 0; b < 10; ++b)
        r.rig.runBlock(1024);
    EXPECT_EQ(r.rig.engine.activeTailCount(), 0);

    const int runs = r.echo->runs;
    r.rig.runBlock(128); // the channel's last run of the effect, as its fade-out
    EXPECT_EQ(r.echo->runs, runs + 1);
    EXPECT_EQ(r.rig.engine.activeTailCount(), 0);
    r.rig.runBlock(128);
    r.rig.runBlock(128);
    EXPECT_EQ(r.rig.engine.activeTailCount(), 1);
}
