// The insert chain of a channel: what a mono channel's inserts make of its one signal, and the processing
// time each insert is shown with.
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/dynamics-eq/Gate.h"
#include "effects/framework/EqSectionDesign.h"
#include "engine/IoRouting.h"
#include "support/EngineRig.h"
#include "support/Signals.h"
#include "support/TestEffects.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Channel = AudioEngine::Channel;
constexpr double rate = 48000.0;
constexpr int block = 128;

/** The realistic channel chain: a gate, an EQ with a high-pass and three bands, and a compressor. */
std::vector<std::unique_ptr<InsertEffect>> vocalChain()
{
    std::vector<std::unique_ptr<InsertEffect>> chain;
    auto gate = makeGate();
    gate->setParam(Gate::threshold, -30.0f);
    chain.push_back(std::move(gate));
    auto eq = makeEqEffect();
    eq->setParam(EqLayout::highPassOnIndex, 1.0f);
    eq->setParam(EqLayout::highPassOnIndex + 1, 80.0f);
    eq->setParam(EqLayout::bandBase[0] + 2, -2.0f);
    eq->setParam(EqLayout::bandBase[2] + 2, -3.0f);
    eq->setParam(EqLayout::bandBase[3] + 2, 2.5f);
    chain.push_back(std::move(eq));
    auto compressor = makeCompressor();
    compressor->setParam(Compressor::threshold, -24.0f);
    compressor->setParam(Compressor::ratio, 3.0f);
    chain.push_back(std::move(compressor));
    for (auto& fx : chain)
        fx->prepare(rate, block);
    return chain;
}

void insertAll(Channel& channel, const std::vector<std::unique_ptr<InsertEffect>>& chain)
{
    for (size_t i = 0; i < chain.size(); ++i)
        channel.setInsert(i, chain[i].get());
}

/** Busy until the steady clock has moved on by the given time: an insert of known cost. */
class Busy : public TestEffects::WithoutParams
{
public:
    explicit Busy(std::chrono::microseconds length) : busyFor(length) {}
    int typeId() const override { return 992; }
    juce::String name() const override { return "Test Busy"; }
    void prepare(double, int) override {}
    void reset() override {}
    void process(float*, float*, int) override
    {
        const auto until = std::chrono::steady_clock::now() + busyFor;
        while (std::chrono::steady_clock::now() < until)
        {
        }
    }

    std::chrono::microseconds busyFor;
};
} // namespace

TEST(AudioEngineChannelProcessingTest, MonoChannelInsertsGiveWhatAStereoChannelOfTheSameSignalGets)
{
    // One channel on a mono input, one on a stereo pair carrying the same signal on both sides: after the
    // same chain both must hold the very same samples on both sides, block after block.
    EngineRig rig(block, rate, 4, 4);
    auto monoChain = vocalChain();
    auto stereoChain = vocalChain();
    auto& mono = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputPairId(1));
    auto& stereo = rig.add(ChannelType::audio, 2, IoRouting::inputPairId(2), IoRouting::outputPairId(2));
    insertAll(mono, monoChain);
    insertAll(stereo, stereoChain);
    rig.order();

    auto signal = Signals::noise(48 * block, 1.0f, 77u);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] *= (i / 2000) % 2 == 0 ? 0.3f : 0.003f; // the gate opens and closes
    const std::vector<EngineRig::Signal> inputs{signal, {}, signal, signal};

    std::vector<EngineRig::Signal> out;
    int differing = 0, compared = 0, meterMismatches = 0;
    double energy = 0.0, inEnergy = 0.0;
    auto sameBits = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (int offset = 0; offset < (int) signal.size(); offset += block)
    {
        rig.runBlock(block, inputs, offset, &out);
        // The post meters hold their peak until read: taken every block, they hold this block's.
        const float monoPost[2] = {mono.postPeakLeft.exchange(0.0f), mono.postPeakRight.exchange(0.0f)};
        const float stereoPost[2] = {stereo.postPeakLeft.exchange(0.0f), stereo.postPeakRight.exchange(0.0f)};
        // Past the inserts' crossfade in.
        if (offset < 4 * block)
            continue;
        // The meters read the same as the stereo channel's and as the samples themselves: the post meter
        // holds the block's largest sample and each insert's meters its own input's and output's.
        float measured = 0.0f;
        for (int i = 0; i < block; ++i)
            measured = std::max(measured, std::abs(mono.postPair().left[i]));
        for (int side = 0; side < 2; ++side)
        {
            meterMismatches += sameBits(monoPost[side], measured) ? 0 : 1;
            meterMismatches += sameBits(stereoPost[side], measured) ? 0 : 1;
        }
        for (size_t k = 0; k < monoChain.size(); ++k)
        {
            meterMismatches += sameBits(monoChain[k]->inputLevelDb(), stereoChain[k]->inputLevelDb()) ? 0 : 1;
            meterMismatches +=
                sameBits(monoChain[k]->outputLevelDb(), stereoChain[k]->outputLevelDb()) ? 0 : 1;
        }
        for (int i = 0; i < block; ++i)
        {
            const float m = mono.postPair().left[i];
            differing += std::memcmp(&m, &stereo.postPair().left[i], sizeof m) != 0 ? 1 : 0;
            differing += std::memcmp(&m, &stereo.postPair().right[i], sizeof m) != 0 ? 1 : 0;
            differing += std::memcmp(&m, &mono.postRightData()[i], sizeof m) != 0 ? 1 : 0;
            energy += (double) m * m;
            inEnergy += (double) signal[(size_t) (offset + i)] * signal[(size_t) (offset + i)];
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(meterMismatches, 0);
    // And past fader and pan, at the device outputs, the mono channel's pair is the stereo channel's.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(out[0] == out[2] && out[1] == out[3]);
    EXPECT_GT(Signals::peak(out[0], 0, (int) out[0].size()), 0.0f);
    // The chain shaped the signal (the compressor takes the loud parts down) and did not silence it.
    EXPECT_LT(energy, 0.9 * inEnergy);
    EXPECT_GT(energy, 0.05 * inEnergy);

    for (auto* channel : {&mono, &stereo})
        for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
            channel->setInsert(slot, nullptr);
}

TEST(AudioEngineChannelProcessingTest, WithoutWorkersOneChannelABlockIsTimedInTurn)
{
    // Nothing plans with the times while no pool runs: one channel a block has its job and inserts
    // timed, each in turn, so the desk's clock reads are a few a block whatever its size, and every
    // channel still shows a time of its own, none older than one round. Channels of two types share
    // numbers, as a desk's inputs and auxes do: each is timed alone all the same.
    EngineRig rig(block, rate, 4, 4);
    constexpr int count = 5;
    std::vector<std::unique_ptr<TestEffects::Gain>> gains;
    std::vector<Channel*> channels;
    for (int i = 0; i < count; ++i)
    {
        const bool aux = i >= 3;
        auto& c = rig.add(aux ? ChannelType::aux : ChannelType::audio, aux ? i - 2 : i + 1,
                          IoRouting::inputMonoId(1 + i % 4), IoRouting::outputPairId(1));
        gains.push_back(std::make_unique<TestEffects::Gain>(0.5f));
        c.setInsert(0, gains.back().get());
        channels.push_back(&c);
    }
    rig.order();
    std::vector<EngineRig::Signal> inputs;
    for (int i = 0; i < 4; ++i)
        inputs.push_back(Signals::sine(300.0 + 200.0 * i, rate, block, 0.5f));
    constexpr float notTimed = -1.0f;
    rig.runBlock(block, inputs); // brings the inserts, which are timed at once
    for (auto& g : gains)
        EXPECT_NE(g->processingUs.load(), notTimed);

    constexpr int rounds = 3;
    std::vector<int> timed(count, 0);
    for (int blockIndex = 0; blockIndex < rounds * count; ++blockIndex)
    {
        std::vector<float> costs;
        for (int i = 0; i < count; ++i)
        {
            gains[(size_t) i]->processingUs.store(notTimed);
            costs.push_back(channels[(size_t) i]->lastCostUs.load());
        }
        rig.runBlock(block, inputs);
        int timedNow = 0;
        for (int i = 0; i < count; ++i)
        {
            const bool insertTimed = gains[(size_t) i]->processingUs.load() != notTimed;
            timed[(size_t) i] += insertTimed ? 1 : 0;
            timedNow += insertTimed ? 1 : 0;
            // A channel untimed in a block keeps the time of its last timed one.
            if (!insertTimed)
                EXPECT_EQ(channels[(size_t) i]->lastCostUs.load(), costs[(size_t) i])
                    << "channel " << i << ", block " << blockIndex;
            else
                EXPECT_GT(channels[(size_t) i]->lastCostUs.load(), 0.0f) << "channel " << i;
        }
        EXPECT_EQ(timedNow, 1) << "block " << blockIndex;
    }
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(timed[(size_t) i], rounds) << "channel " << i;

    for (auto* channel : channels)
        for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
            channel->setInsert(slot, nullptr);
}

TEST(AudioEngineChannelProcessingTest, EachInsertIsShownWithItsOwnProcessingTime)
{
    // A costly insert between two cheap ones: its time holds its cost and the cheap ones do not take a
    // share of it; the channel's time covers all three.
    EngineRig rig(block, rate, 4, 4);
    TestEffects::Gain before(0.5f), after(2.0f);
    Busy busy(std::chrono::microseconds(20000));
    auto& channel = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputPairId(1));
    channel.setInsert(0, &before);
    channel.setInsert(1, &busy);
    channel.setInsert(2, &after);
    rig.order();
    const std::vector<EngineRig::Signal> inputs{Signals::sine(1000.0, rate, block, 0.5f)};
    // Each timed block's figures are compared with that same block's channel time: the fault was
    // comparing them with a later block's, which a preemption in the timed block made smaller.
    constexpr float notTimed = -1.0f;
    int timedBlocks = 0;
    float timedBusyUs = 0.0f;
    InsertEffect* const timed[] = {&before, &busy, &after};
    for (int b = 0; b < AudioEngine::unpooledTimingPeriod + 1; ++b)
    {
        for (auto* fx : timed)
            fx->processingUs.store(notTimed);
        rig.runBlock(block, inputs);
        const float beforeUs = before.processingUs.load(), afterUs = after.processingUs.load();
        const float busyUs = busy.processingUs.load();
        EXPECT_EQ(beforeUs == notTimed, busyUs == notTimed) << "block " << b;
        EXPECT_EQ(afterUs == notTimed, busyUs == notTimed) << "block " << b;
        if (busyUs == notTimed)
            continue;
        ++timedBlocks;
        timedBusyUs = busyUs;
        // The insert times come from the cycle clock, calibrated against the steady clock over a few
        // milliseconds at start: the two may differ by a small fraction (19999.98 us was seen under load).
        EXPECT_GE(busyUs, 0.99f * 20000.0f);
        EXPECT_LT(busyUs, 1.0e6f);
        EXPECT_LT(beforeUs, busyUs);
        EXPECT_LT(afterUs, busyUs);
        EXPECT_GT(beforeUs, 0.0f);
        EXPECT_GT(afterUs, 0.0f);
        EXPECT_GE(channel.lastCostUs.load(), 0.999f * (beforeUs + busyUs + afterUs)) << "block " << b;
    }
    // The block that brought the inserts and at least one block of the period after it.
    EXPECT_GE(timedBlocks, 2);

    // The inserts are timed in one block of a few: a cost that falls shows within that many blocks.
    busy.processingUs.store(timedBusyUs);
    busy.busyFor = std::chrono::microseconds(0);
    for (int b = 0; b < AudioEngine::unpooledTimingPeriod; ++b)
        rig.runBlock(block, inputs);
    EXPECT_LT(busy.processingUs.load(), 0.5f * timedBusyUs);

    for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
        channel.setInsert(slot, nullptr);
}
