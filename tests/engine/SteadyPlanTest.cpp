// A channel's job keeps what it resolved of the record while the record's change count holds. Every
// change a strip or the engine makes between two blocks is heard in the very next block exactly as when
// each job reads the record afresh.
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/Gate.h"
#include "engine/IoRouting.h"
#include "support/EngineRig.h"
#include "support/RestRender.h"
#include "support/Signals.h"

#include <memory>

namespace
{
using Channel = AudioEngine::Channel;
using Signal = std::vector<float>;
constexpr int block = 128;
constexpr double rate = 48000.0;
constexpr int blocks = 150;
constexpr int numOutputs = 8;

std::vector<Signal> tones()
{
    const int total = blocks * block;
    return {Signals::sine(220.0, rate, total, 0.4f), Signals::sine(330.0, rate, total, 0.3f),
            Signals::sine(550.0, rate, total, 0.5f), Signals::sine(770.0, rate, total, 0.2f)};
}

std::unique_ptr<InsertEffect> prepared(std::unique_ptr<InsertEffect> effect)
{
    effect->prepare(rate, block);
    return effect;
}

/** The outputs of one mix whose records change between blocks, with the steady plans kept or not. */
std::vector<Signal> renderChanging(bool keepPlans)
{
    // Before the rig, so they outlive its channels.
    auto gate = prepared(makeGate());
    auto compressor = prepared(makeCompressor());
    compressor->setParam(Compressor::threshold, -30.0f);
    compressor->setParam(Compressor::ratio, 4.0f);
    auto second = prepared(makeCompressor());
    second->setParam(Compressor::threshold, -20.0f);

    EngineRig rig(block, rate, 4, numOutputs);
    rig.engine.setKeepsSteadyPlans(keepPlans);
    auto& plain = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
    auto& inserted = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::outputPairId(2));
    inserted.setInsert(0, gate.get());
    auto& routed = rig.add(ChannelType::audio, 3, IoRouting::inputPairId(2), IoRouting::outputPairId(2));
    rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::outputPairId(4));
    Channel* replaced = &rig.add(ChannelType::audio, 4, IoRouting::inputMonoId(3));
    rig.order();

    RestRender::Changes changes{
        {10, [&] { plain.setFaderGain(0.5f); }},
        {15, [&] { plain.setPanMatrixA(0, 0.2f); }},
        {20, [&] { inserted.setInsert(0, compressor.get()); }},
        {30, [&] { inserted.setInsertBypassed(0, true); }},
        {35, [&] { inserted.setInsertBypassed(0, false); }},
        {40, [&] { routed.setOutputId(IoRouting::outputPairId(3)); }},
        {50, [&] { plain.solo = true; }},
        {60, [&] { plain.solo = false; }},
        {70, [&] { routed.setMute(true); }},
        {80, [&] { routed.setMute(false); }},
        {90,
         [&]
         {
             routed.setSendTarget(0, IoRouting::sendIdForBus(1));
             routed.setSendGain(0, 0.5f);
             // The aux now hears the channel: the order puts it after, as the mixer asks on a new send.
             rig.order();
         }},
        {100, [&] { plain.setExtraOutputId(0, IoRouting::outputPairId(4)); }},
        {110,
         [&]
         {
             // A record leaves and another takes its place: nothing of the first one's plan survives.
             rig.remove(*replaced);
             replaced = &rig.add(ChannelType::audio, 4, IoRouting::inputMonoId(4));
             rig.order();
         }},
        {120, [&] { inserted.setInsert(1, second.get()); }},
        {130, [&] { inserted.setInsert(0, nullptr); }},
        {140, [&] { plain.setExtraOutputId(0, 0); }},
    };
    std::vector<Signal> out;
    RestRender::run(rig, {}, tones(), block, blocks, &out, changes);
    for (int slot = 0; slot < Channel::numInserts; ++slot)
        inserted.setInsert(slot, nullptr);
    return out;
}

/** The peak of an output over blocks [from, to). */
float peakOver(const Signal& output, int from, int to)
{
    return Signals::peak(output, from * block, (to - from) * block);
}
} // namespace

TEST(SteadyPlan, EveryChangeBetweenTwoBlocksIsHeardInTheNextExactlyAsWhenEveryJobReadsTheRecord)
{
    const auto full = renderChanging(false);
    const auto kept = renderChanging(true);
    ASSERT_EQ(full.size(), (size_t) numOutputs);
    ASSERT_EQ(kept.size(), full.size());
    for (size_t o = 0; o < full.size(); ++o)
        EXPECT_TRUE(Signals::sameBits(full[o], kept[o])) << "output " << o + 1;

    // The changes are heard at all: the route moves the third channel from outputs 3-4 to 5-6, its
    // send reaches the aux on 7-8, and the first channel's extra output reaches 7-8 too.
    EXPECT_EQ(peakOver(kept[4], 0, 40), 0.0f);
    EXPECT_GT(peakOver(kept[4], 45, 70), 0.05f);
    EXPECT_EQ(peakOver(kept[6], 0, 90), 0.0f);
    EXPECT_GT(peakOver(kept[6], 95, 100), 0.05f);
    EXPECT_GT(peakOver(kept[0], 0, 10), 0.1f);
}
