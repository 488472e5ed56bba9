/*
 * Builds small sets of channels in an EngineRig, has the engine order them and checks the
 * resulting levels. Channels in one level don't depend on each other, and a later level reads what
 * earlier ones wrote through buses, groups or side-chain keys. The tests cover what counts as a
 * dependency, how loops are cut or reported, when a new order replaces the old one, and which
 * levels are reported as serial. Routing is set first and takes effect on the order through
 * rig.order(), so each change is followed by another call before the checks.
 */
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "engine/ProcessingOrder.h"
#include "support/EngineRig.h"
#include "support/Signals.h"
#include "support/TestEffects.h"

namespace
{
using Channel = AudioEngine::Channel;

/** The order as levels of "type/number" names, e.g. {{"0/1", "0/2"}, {"2/1"}}. */
std::vector<std::vector<std::string>> levelNames(const AudioEngine& engine)
{
    std::vector<std::vector<std::string>> result;
    // A level is a half-open range of indices into the order list, so its channels are looked up
    // there. Masters are in the list but in no level, which is why they don't show up in these
    // names.
    for (const auto& level : engine.getLevels())
    {
        result.emplace_back();
        for (int i = level.begin; i < level.end; ++i)
        {
            const auto* c = engine.getOrderList()[(size_t) i];
            // The type is printed as its number; in the expectations below 0 is audio, 2 is aux
            // and 3 is group.
            result.back().push_back(std::to_string(static_cast<int>(c->getType())) + "/" +
                                    std::to_string(c->number.load()));
        }
    }
    return result;
}

using Names = std::vector<std::vector<std::string>>;
} // namespace

TEST(ProcessingOrder, WithoutChannelsOnlyTheMastersRemain)
{
    EngineRig rig;
    auto& master = rig.add(ChannelType::master, 1);
    rig.order();
    EXPECT_TRUE(rig.engine.getLevels().empty());
    EXPECT_EQ(rig.engine.getOrderList(), (std::vector<Channel*>{&master}));
    // The master counts in the order list but not here.
    EXPECT_EQ(rig.engine.getNonMasterCount(), 0);
}

TEST(ProcessingOrder, ChannelsRunAfterWhatTheyRead)
{
    struct Case
    {
        const char* what;
        std::function<void(EngineRig&)> build;
        Names expected;
    };
    // Declared outside the cases because several rigs borrow them by pointer; the parameter holds
    // the id of the channel or bus that the key listens to.
    TestEffects::Gain keyedByAudio1(1.0f, true), keyedByBus3(1.0f, true);
    keyedByAudio1.setParam(TestEffects::Gain::keyParam,
                           (float) IoRouting::recordingChannelId(ChannelType::audio, 1));
    // Bus ids are 5000 plus the number, as the loop report further down shows with 5006 for bus 6,
    // so this key listens to bus 3.
    keyedByBus3.setParam(TestEffects::Gain::keyParam, 5003.0f);
    // Most cases add the reader before its source. Registration order alone would then give the
    // wrong result, and only a recognised dependency can turn the two around.
    const Case cases[] = {
        {"channels that do not touch share level 0 in registration order",
         [](EngineRig& r)
         {
             r.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
             r.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
         },
         {{"0/1", "0/2"}}},
        {"an aux reading bus 1 runs after the channel sending there",
         [](EngineRig& r)
         {
             r.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
             auto& a = r.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
             a.setSendTarget(0, IoRouting::sendIdForBus(1));
         },
         {{"0/1"}, {"2/1"}}},
        {"a send id of 6001 names no bus",
         [](EngineRig& r)
         {
             r.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
             auto& a = r.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
             // With no link between them the two channels share a level and keep the order in
             // which they were added, aux first.
             a.setSendTarget(0, 6001);
         },
         {{"2/1", "0/1"}}},
        {"a group runs after the channels routed to it",
         [](EngineRig& r)
         {
             r.add(ChannelType::group, 3, IoRouting::noInputId, IoRouting::masterId(1));
             r.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::groupId(3));
         },
         {{"0/1"}, {"3/3"}}},
        {"extra outputs to a group count, whatever the main output",
         [](EngineRig& r)
         {
             r.add(ChannelType::group, 1, IoRouting::noInputId, IoRouting::masterId(1));
             auto& a = r.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
             a.setExtraOutputId(2, IoRouting::groupId(1));
             // This channel's main output goes to a hardware pair, so only its extra output ties
             // it to the group. The two channels also use different extra slots, 2 and 0.
             auto& b = r.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::outputPairId(1));
             b.setExtraOutputId(0, IoRouting::groupId(1));
         },
         {{"0/1", "0/2"}, {"3/1"}}},
        {"a side-chain key puts its source first",
         [&](EngineRig& r)
         {
             auto& b = r.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
             b.setInsert(0, &keyedByAudio1);
             r.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
         },
         {{"0/1"}, {"0/2"}}},
        {"a bus key puts every writer of the bus first",
         [&](EngineRig& r)
         {
             auto& b = r.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
             b.setInsert(0, &keyedByBus3);
             // Only audio 1 writes to bus 3. Audio 3 has nothing to do with the key and simply
             // joins the first level.
             r.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::busDestinationId(3));
             r.add(ChannelType::audio, 3, IoRouting::inputMonoId(1), IoRouting::masterId(1));
         },
         {{"0/1", "0/3"}, {"0/2"}}},
        {"a filter side chain counts as a key",
         [](EngineRig& r)
         {
             auto& b = r.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
             // There is no insert in this case, so the filter is the only thing that can create
             // the dependency.
             b.sidechainFilters[1].sourceId = IoRouting::recordingChannelId(ChannelType::audio, 1);
             b.sidechainFilters[1].amount = 0.5f;
             r.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
         },
         {{"0/1"}, {"0/2"}}},
        {"several channels through a bus, an aux and a group",
         [](EngineRig& r)
         {
             // Added from the end of the chain to its start. Audio 4 goes straight to the group
             // and still runs in the first level, since it waits for nothing; the group has to
             // wait for the aux as well and comes third.
             r.add(ChannelType::group, 1, IoRouting::noInputId, IoRouting::masterId(1));
             r.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::groupId(1));
             for (int i = 1; i <= 3; ++i)
                 r.add(ChannelType::audio, i, IoRouting::inputMonoId(i), IoRouting::busDestinationId(1));
             r.add(ChannelType::audio, 4, IoRouting::inputMonoId(4), IoRouting::groupId(1));
             r.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
         },
         {{"0/1", "0/2", "0/3", "0/4"}, {"2/1"}, {"3/1"}}},
    };
    for (const auto& k : cases)
    {
        // Each case gets a fresh rig, so that no channel or order is carried over from the one
        // before.
        EngineRig rig;
        k.build(rig);
        rig.order();
        EXPECT_EQ(levelNames(rig.engine), k.expected) << k.what;
        EXPECT_TRUE(rig.engine.getLoopReport().isEmpty()) << k.what;
        // The slots point to effects that belong to this test, so they are emptied before the rig
        // goes away.
        for (auto& c : rig.owned)
            for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
                c->setInsert(slot, nullptr);
    }
}

TEST(ProcessingOrder, KeyOnlyLoopIsCutAndNotReported)
{
    EngineRig rig;
    TestEffects::Gain onA(1.0f, true, 4), onB(1.0f, true, 4);
    // Channel 1 listens to channel 2 and channel 2 to channel 1, so neither can be put first by
    // its key.
    onA.setParam(TestEffects::Gain::keyParam, (float) IoRouting::recordingChannelId(ChannelType::audio, 2));
    onB.setParam(TestEffects::Gain::keyParam, (float) IoRouting::recordingChannelId(ChannelType::audio, 1));
    auto& a = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    auto& b = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
    a.setInsert(1, &onA);
    b.setInsert(0, &onB);
    rig.order();
    // With the key dependencies dropped nothing else links the two, and they share a level.
    EXPECT_EQ(levelNames(rig.engine), (Names{{"0/1", "0/2"}}));
    EXPECT_EQ(a.keyLoop.load(), 1);
    EXPECT_EQ(b.keyLoop.load(), 1);
    // A key that can't be read in the same block has to be held back, and the delay buffer must
    // have room for at least the largest block.
    EXPECT_GE(a.bufferLengths().keyDelay, rig.engine.getMaxBlock());
    EXPECT_TRUE(rig.engine.getLoopReport().isEmpty());

    // Breaking the loop clears the flags again.
    onA.setParam(TestEffects::Gain::keyParam, 0.0f);
    rig.order();
    EXPECT_EQ(a.keyLoop.load(), 0);
    EXPECT_EQ(b.keyLoop.load(), 0);
    // Channel 2 still listens to channel 1, so what remains is an ordinary dependency that gives
    // two levels.
    EXPECT_EQ(levelNames(rig.engine), (Names{{"0/1"}, {"0/2"}}));
    a.setInsert(1, nullptr);
    b.setInsert(0, nullptr);
}

TEST(ProcessingOrder, FeedbackThroughBusesRunsLastAndIsReported)
{
    EngineRig rig;
    // Channel 1 reads bus 6 and sends to bus 5, channel 2 reads bus 5 and sends to bus 6. Unlike a
    // loop of keys, this one runs through the signal itself.
    auto& a = rig.add(ChannelType::audio, 1, IoRouting::busSourceId(6), IoRouting::masterId(1));
    a.setSendTarget(0, IoRouting::sendIdForBus(5));
    auto& b = rig.add(ChannelType::audio, 2, IoRouting::busSourceId(5), IoRouting::masterId(1));
    b.setSendTarget(0, IoRouting::sendIdForBus(6));
    rig.add(ChannelType::audio, 3, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.add(ChannelType::aux, 1, IoRouting::inputMonoId(2), IoRouting::masterId(1));
    rig.order();

    // The channels outside the loop fill the first level. Those in it follow one at a time, each
    // in its own level and in the order they were added.
    EXPECT_EQ(levelNames(rig.engine), (Names{{"0/3", "2/1"}, {"0/1"}, {"0/2"}}));
    // Each bracket describes one channel that could not be ordered. The last entry names, as type
    // and number, the channel it feeds: 0/2 for the first and 0/1 for the second.
    EXPECT_EQ(rig.engine.getLoopReport(), "2 channels in a loop; first ones: "
                                          "[type 0 idx 1 in 5006 out 1 inBus 6 outBus 0 keys feeds 0/2] "
                                          "[type 0 idx 2 in 5005 out 1 inBus 5 outBus 0 keys feeds 0/1] ");

    // The loop still sounds: each channel reads what the other left on the bus, one block late.
    a.setInputId(IoRouting::inputMonoId(1));
    // Channel 1 now reads a hardware input, so nothing reads bus 6 any more and the circle is
    // open.
    rig.order();
    EXPECT_TRUE(rig.engine.getLoopReport().isEmpty());
}

TEST(ProcessingOrder, ChannelsDownstreamOfALoopFollowIt)
{
    EngineRig rig;
    auto& a = rig.add(ChannelType::audio, 1, IoRouting::busSourceId(6), IoRouting::masterId(1));
    a.setSendTarget(0, IoRouting::sendIdForBus(5));
    auto& b = rig.add(ChannelType::audio, 2, IoRouting::busSourceId(5), IoRouting::masterId(1));
    b.setSendTarget(0, IoRouting::sendIdForBus(6));
    // The aux reads bus 5, which a loop member writes, and passes it on to the group. Neither
    // feeds back into the loop.
    rig.add(ChannelType::aux, 1, IoRouting::busSourceId(5), IoRouting::groupId(2));
    rig.add(ChannelType::group, 2, IoRouting::noInputId, IoRouting::masterId(1));
    rig.order();
    EXPECT_EQ(levelNames(rig.engine), (Names{{"0/1"}, {"0/2"}, {"2/1"}, {"3/2"}}));
    // The count covers whatever could not be ordered: the two channels of the loop and the two
    // that wait for it.
    EXPECT_TRUE(rig.engine.getLoopReport().startsWith("4 channels in a loop; first ones: "));
}

TEST(ProcessingOrder, ControlChangesKeepTheOrderAndItsSignature)
{
    EngineRig rig;
    auto& a = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::busDestinationId(1));
    rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
    rig.order();
    const auto signature = rig.engine.getOrderSignature();
    {
        // The engine keeps the name of the last lock holder after the lock is released. This
        // leaves a mark that a swap of the order would overwrite.
        const AudioEngine::LockHolder probe(rig.engine, "probe");
    }
    // Fader, pan and send gain change how loud a link is, not whether it exists.
    a.setFaderGain(0.2f);
    a.setPanMatrixA(1, 0.5f);
    a.setSendGain(2, 0.7f);
    rig.order();
    EXPECT_EQ(rig.engine.getOrderSignature(), signature);
    EXPECT_STREQ(rig.engine.getLockHolder(), "probe"); // no new order was swapped in

    // No channel reads bus 4, so no new dependency arises, yet the signature must change: it
    // follows the routing and not just the resulting levels.
    a.setSendTarget(2, IoRouting::sendIdForBus(4));
    rig.order();
    EXPECT_NE(rig.engine.getOrderSignature(), signature);
}

TEST(ProcessingOrder, NewOrderIsSwappedInUnderTheLockWithItsWorkArrays)
{
    EngineRig rig;
    rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::busDestinationId(1));
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    // Until the order is built, each new channel runs alone after the others.
    EXPECT_EQ(levelNames(rig.engine), (Names{{"2/1"}, {"0/1"}}));
    rig.order();
    EXPECT_STREQ(rig.engine.getLockHolder(), "updateOrder");
    EXPECT_EQ(levelNames(rig.engine), (Names{{"0/1"}, {"2/1"}}));
    // The aux and the audio channel; the order list below has one entry more, for the master.
    EXPECT_EQ(rig.engine.getNonMasterCount(), 2);
    EXPECT_EQ(rig.engine.getOrderList().size(), 3u);

    // Sound follows the new order: the aux hears the channel's bus in the same block.
    auto out = rig.render({Signals::impulse(1024, 200)}, 1024);
    // The impulse goes in at frame 200 and must come out there. If the aux still ran before the
    // channel, it would find the bus empty and the impulse would arrive later.
    EXPECT_EQ(Signals::firstAbove(out[0], 0.5f), 200);
}

TEST(ProcessingOrder, SerialReportNamesTheMostExpensiveChannels)
{
    EngineRig rig;
    auto& a = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::busDestinationId(1));
    auto& aux = rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
    auto& g = rig.add(ChannelType::group, 2, IoRouting::noInputId, IoRouting::masterId(1));
    rig.order();
    // The costs are set by hand, so the figures don't depend on the machine. They are read when
    // the report is made, and no new call to order is needed.
    a.costUs = 40.0f;
    aux.costUs = 2500.0f;
    g.costUs = 3.0f;
    // The sum is 40 + 2500 + 3 = 2543 us, shown as 2.54 ms. Group 2 counts towards it but isn't
    // named; its 3 us would round to 0.00.
    EXPECT_EQ(rig.engine.describeSerialChannels(),
              "Serial channels: 3, 2.54 ms  (Aux 1 2.50, Audio 1 0.04 ms)");
    EXPECT_EQ(rig.engine.getSerialReport(), rig.engine.describeSerialChannels());

    // A level of two channels costing 60 us or more is worth a fork, so it is not serial.
    g.costUs = 20.0f;
    // Audio 1 and Group 2 share the first level, which now costs 40 + 20 = 60 us and just reaches
    // the limit; before, it was 43. The aux is alone in its level and stays serial however much it
    // costs, as there is nothing to run beside it.
    EXPECT_EQ(rig.engine.describeSerialChannels(), "Serial channels: 1, 2.50 ms  (Aux 1 2.50 ms)");
}
