/*
 * Builds small channel graphs in an EngineRig, calls updatePdc() and compares the delays it stores
 * in the channels with hand-worked figures. Each case follows the same path: add channels, put
 * Latency effects of known length in their inserts, recompute, then read the channels' atomics
 * through delaysOf(). One case also renders a click, so the stored figures are matched with real
 * sample positions. Delays are only checked after updatePdc(), because changing an insert, a mute
 * or the switch is followed by that call here before the result is read.
 */
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "support/EngineRig.h"
#include "support/Signals.h"
#include "support/TestEffects.h"

namespace
{
using Channel = AudioEngine::Channel;

/** Switches the rig's engine's compensation on (each engine starts without it, as at every program
    start). */
void compensate(EngineRig& rig, bool on = true)
{
    rig.engine.effectSwitches().pdcEnabled = on;
}

struct Delays
{
    int input, output, send0;
};

Delays delaysOf(const Channel& c)
{
    return {c.inputDelay.load(), c.outputDelay.load(), c.sendDelay[0].load()};
}

void expectDelays(const Channel& c, Delays expected, const char* what)
{
    const auto d = delaysOf(c);
    EXPECT_EQ(d.input, expected.input) << what << ": input delay";
    EXPECT_EQ(d.output, expected.output) << what << ": output delay";
    EXPECT_EQ(d.send0, expected.send0) << what << ": send delay";
}
} // namespace

TEST(LatencyCompensation, ParallelLiveInputsAreLinedUp)
{
    EngineRig rig;
    compensate(rig);
    TestEffects::Latency lookAhead(256);
    auto& slow = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputMonoId(1));
    auto& fast = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::outputMonoId(2));
    auto& quiet = rig.add(ChannelType::audio, 3, IoRouting::inputMonoId(3), IoRouting::outputMonoId(3));
    slow.setInsert(2, &lookAhead);
    rig.order();
    rig.engine.updatePdc();
    expectDelays(slow, {0, 0, 0}, "with the insert");
    // The delay is the gap to the slowest live channel: 256 for the slow one minus 0 here. The
    // slow channel is itself the target and waits 0.
    expectDelays(fast, {256, 0, 0}, "without");
    EXPECT_EQ(slow.insertLatency.load(), 256);

    // Measured: the same click on both inputs leaves both outputs at the same sample.
    const auto click = Signals::impulse(4096, 1000);
    auto out = rig.render({click, click}, 4096);
    // The click at 1000 comes out at 1000 + 256 = 1256 on both: through the insert on one output,
    // through the input delay on the other.
    EXPECT_EQ(Signals::firstAbove(out[0], 0.5f), 1256);
    EXPECT_EQ(Signals::firstAbove(out[1], 0.5f), 1256);

    // A muted live channel does not raise the target but is still delayed toward it.
    slow.setMute(true);
    rig.engine.updatePdc();
    // With the slow channel muted the target falls to 0. The slow channel's own 256 is then above
    // the target, and its delay stays at 0 instead of going negative.
    expectDelays(fast, {0, 0, 0}, "the slow one muted");
    expectDelays(slow, {0, 0, 0}, "muted itself");
    quiet.setMute(true);
    slow.setMute(false);
    rig.engine.updatePdc();
    expectDelays(quiet, {256, 0, 0}, "muted, delayed toward the others");
    // The effect is declared after the rig and so destroyed before it; taking it out leaves no
    // channel holding a dangling pointer.
    slow.setInsert(2, nullptr);
}

TEST(LatencyCompensation, SendsAndMainPathsMeetTheSlowestOfTheChannelsOwnPaths)
{
    // channelLatency sits ahead of the split into main output and send, so it does not enter the
    // difference between the two. In the second row the main output waits 512 - 0 = 512, whatever
    // the 128 before it; in the third the send waits 300 - 100 = 200.
    struct Case
    {
        const char* what;
        bool live;
        int channelLatency, mainChain, sendChain;
        Delays expected;
    };
    // The main output goes to bus 1 (read by an aux with mainChain samples), send 0 to bus 2 (an aux
    // with sendChain samples).
    const Case cases[] = {
        {"no inserts anywhere", true, 0, 0, 0, {0, 0, 0}},
        {"live, the send's path is longer", true, 128, 0, 512, {0, 512, 0}},
        {"not live, the main path is longer", false, 0, 300, 100, {0, 0, 200}},
        {"not live, the send's path is longer", false, 0, 100, 300, {0, 200, 0}},
    };
    for (const auto& k : cases)
    {
        EngineRig rig;
        compensate(rig);
        TestEffects::Latency own(k.channelLatency), onMain(k.mainChain), onSend(k.sendChain);
        auto& c =
            rig.add(ChannelType::audio, 1, k.live ? IoRouting::inputMonoId(1) : IoRouting::mediaPlayerId,
                    IoRouting::busDestinationId(1));
        c.setSendTarget(0, IoRouting::sendIdForBus(2));
        c.setSendGain(0, 0.5f);
        // A row with 0 runs with the slot empty, not with an effect of zero length.
        if (k.channelLatency > 0)
            c.setInsert(0, &own);
        auto& mainAux = rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
        auto& sendAux = rig.add(ChannelType::aux, 2, IoRouting::busSourceId(2), IoRouting::masterId(1));
        if (k.mainChain > 0)
            mainAux.setInsert(0, &onMain);
        if (k.sendChain > 0)
            sendAux.setInsert(0, &onSend);
        rig.order();
        rig.engine.updatePdc();
        expectDelays(c, k.expected, k.what);
        for (auto& owned : rig.owned)
            owned->setInsert(0, nullptr);
    }
}

TEST(LatencyCompensation, OffMeansNoDelaysButLatenciesAreStillShown)
{
    EngineRig rig;
    TestEffects::Latency lookAhead(300);
    auto& a = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    auto& b = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
    a.setInsert(0, &lookAhead);
    b.setInputDelay(77); // left from an earlier run with compensation on
    rig.engine.updatePdc();
    EXPECT_EQ(a.insertLatency.load(), 300);
    expectDelays(b, {0, 0, 0}, "compensation off");

    lookAhead.delay = 40000; // beyond what the input ring holds
    compensate(rig);
    rig.engine.updatePdc();
    // The 40000 samples asked for are cut to 32767, the largest delay the input takes, and do not
    // wrap.
    EXPECT_EQ(b.inputDelay.load(), 32767);
    compensate(rig, false);
    // A bypassed insert counts as 0 samples even though the effect still reports 40000.
    a.setInsertBypassed(0, true);
    rig.engine.updatePdc();
    EXPECT_EQ(a.insertLatency.load(), 0);
    a.setInsert(0, nullptr);
}

TEST(LatencyCompensation, PlayerLatencyCountsTheChannelsThatPlayIt)
{
    EngineRig rig;
    compensate(rig);
    TestEffects::Latency onMedia(64), onMaster(32), onGroup(16);
    auto& media = rig.add(ChannelType::audio, 1, IoRouting::mediaPlayerId, IoRouting::masterId(1));
    media.setInsert(0, &onMedia);
    auto& group = rig.add(ChannelType::group, 2, IoRouting::noInputId, IoRouting::masterId(1));
    group.setInsert(0, &onGroup);
    auto& master = rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    master.setInsert(0, &onMaster);
    rig.engine.setPlayerOutIds({IoRouting::groupId(2)});
    rig.engine.updatePdc();
    // The group also plays the player, at 16 samples, but the slower media channel decides: 64,
    // plus 32 on the master, is 96. Latencies of parallel channels are not added together.
    EXPECT_EQ(rig.engine.playerPathLatency(), 32 + 64);

    onGroup.delay = 100;
    rig.engine.updatePdc();
    // Now the group is the slower one, 100 against 64, and the sum becomes 132.
    EXPECT_EQ(rig.engine.playerPathLatency(), 32 + 100);
    for (auto& c : rig.owned)
        c->setInsert(0, nullptr);
}
