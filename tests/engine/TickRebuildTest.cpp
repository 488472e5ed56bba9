/*
 * Checks that the processing order and the latency compensation are redone exactly when their
 * inputs change. A small mixer is ticked until it rests, changed in one way and ticked once more;
 * the engine's counters show whether work was done, and a computation from scratch shows whether
 * the result is right. The records that detect order changes are also tested alone, without the
 * engine's ticks. The last two tests count heap allocations during an idle tick, after earlier
 * ticks have sized the buffers.
 */
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "engine/LatencyCompensation.h"
#include "engine/OrderRecords.h"
#include "engine/ProcessingOrder.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/TestEffects.h"

#include <functional>

// The main window's timer asks for the order and the compensation 30 times a second; each must redo its
// work only when something it reads changed, and then give exactly what a fresh computation gives.

namespace
{
using Channel = AudioEngine::Channel;

/** Two live inputs (one with a look-ahead insert, one feeding bus 1 and sending to bus 2), an aux on
    each bus (the first with a latency of its own and a keyable insert) and a master. */
struct Mixer
{
    // Runs after the member initialisers have added every channel. The send gets a gain as well as
    // a target, so it is on from the start and the cases can switch it off or turn it down.
    Mixer()
    {
        rig.engine.effectSwitches().pdcEnabled = true;
        live.setSendTarget(0, IoRouting::sendIdForBus(2));
        live.setSendGain(0, 0.5f);
        first.setInsert(0, &lookAhead);
        busAux.setInsert(0, &auxLatency);
        busAux.setInsert(1, &keyable);
    }
    // The effects are declared after the rig and so are destroyed before it. Emptying every slot
    // first keeps the rig's channels from pointing at effects that are gone. It covers all
    // channels and slots because some cases put inserts in other places.
    ~Mixer()
    {
        for (auto& owned : rig.owned)
            for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
                owned->setInsert(slot, nullptr);
    }

    // Must stay the first member: the channel references below are initialised by calling add on
    // it, in the order they are declared.
    EngineRig rig;
    // One case writes auxLatency's delay directly, going from 128 to 512 without calling any
    // channel setter, so the tick has to notice the new latency by itself.
    TestEffects::Latency lookAhead{64}, auxLatency{128};
    TestEffects::Gain keyable{1.0f, true};
    Channel& first = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    Channel& live = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::busDestinationId(1));
    Channel& busAux = rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1));
    Channel& sendAux = rig.add(ChannelType::aux, 2, IoRouting::busSourceId(2), IoRouting::masterId(1));
    Channel& master = rig.add(ChannelType::master, 1);
};

/** Everything the two computations leave behind. */
struct Outcome
{
    // Compared by address, so two outcomes can only be equal when both come from the same engine.
    std::vector<Channel*> order;
    std::vector<std::pair<int, int>> levels;
    std::vector<std::vector<int>> latencies; // per channel: insert latency, input, output, send delays
    int playerPath = 0;

    bool operator==(const Outcome& other) const
    {
        return order == other.order && levels == other.levels && latencies == other.latencies &&
               playerPath == other.playerPath;
    }
};

// One row per channel, in the engine's channel order. It only reads, so it can be taken before and
// after a computation to see what that changed.
std::vector<std::vector<int>> latenciesOf(const AudioEngine& engine)
{
    std::vector<std::vector<int>> result;
    for (auto* c : engine.getChannels())
    {
        std::vector<int> row{c->insertLatency.load(), c->inputDelay.load(), c->outputDelay.load()};
        for (auto& delay : c->sendDelay)
            row.push_back(delay.load());
        result.push_back(row);
    }
    return result;
}

// Collects what the engine's last tick left, without making it compute anything.
Outcome outcomeOf(const AudioEngine& engine)
{
    Outcome outcome;
    outcome.order = engine.getOrderList();
    for (const auto& level : engine.getLevels())
        outcome.levels.emplace_back(level.begin, level.end);
    outcome.latencies = latenciesOf(engine);
    outcome.playerPath = engine.playerPathLatency();
    return outcome;
}

/** What a computation from scratch gives for the engine's channels as they are now. */
Outcome freshOutcomeOf(AudioEngine& engine, const char* what)
{
    Outcome outcome;
    std::vector<Channel*> nonMasters, masters;
    // Masters take no part in the build; they are appended after the other channels below, and the
    // levels do not cover them.
    for (auto* c : engine.getChannels())
        (c->getType() == ChannelType::master ? masters : nonMasters).push_back(c);
    std::vector<ProcessingOrder::Node> nodes;
    // Nodes and nonMasters share their indices, which is how the built order is turned back into
    // channels.
    for (auto* c : nonMasters)
        nodes.push_back(ProcessingOrder::describe(*c));
    const auto built = ProcessingOrder::build(nodes);
    for (int index : built.order)
        outcome.order.push_back(nonMasters[(size_t) index]);
    outcome.order.insert(outcome.order.end(), masters.begin(), masters.end());
    for (const auto& level : built.levels)
        outcome.levels.emplace_back(level.begin, level.end);

    // Must be read before the update, which writes its figures into the same channels. Comparing
    // the two afterwards shows whether the engine had left anything stale.
    const auto before = latenciesOf(engine);
    LatencyCompensation fresh;
    fresh.update(engine); // writes only what differs from what the engine left
    outcome.latencies = latenciesOf(engine);
    outcome.playerPath = fresh.playerPathLatency();
    EXPECT_EQ(before, outcome.latencies) << what << ": the fresh computation found figures to correct";
    return outcome;
}
} // namespace

TEST(TickRebuild, EveryChangeIsPickedUpAtTheNextTickAndAnIdleTickRedoesNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(Mixer&)> change;
        // Whether the tick after the change must rebuild the order, and whether it must recompute
        // the compensation. The two are independent: a route needs both, a key source only the
        // order, a mute only the compensation.
        bool reorders, recompensates;
    };
    // Sends show where the line runs: going from 0.5 to 0.8 redoes nothing, while going to 0.0 or
    // being muted recomputes the compensation but leaves the order alone.
    const Case cases[] = {
        {"nothing", [](Mixer&) {}, false, false},
        {"a fader", [](Mixer& m) { m.live.setFaderGain(0.25f); }, false, false},
        {"a send's level, the send staying on", [](Mixer& m) { m.live.setSendGain(0, 0.8f); }, false, false},
        {"a route", [](Mixer& m) { m.live.setOutputId(IoRouting::busDestinationId(2)); }, true, true},
        {"a send's target",
         [](Mixer& m)
         {
             m.first.setSendTarget(1, IoRouting::sendIdForBus(1));
             // With a gain above zero the new send is on, so it counts for the compensation as
             // well as for the order.
             m.first.setSendGain(1, 0.5f);
         },
         true, true},
        {"a send switched off", [](Mixer& m) { m.live.setSendMuted(0, true); }, false, true},
        {"a send turned down to nothing", [](Mixer& m) { m.live.setSendGain(0, 0.0f); }, false, true},
        {"a channel added",
         [](Mixer& m) { m.rig.add(ChannelType::aux, 3, IoRouting::busSourceId(1), IoRouting::masterId(1)); },
         true, true},
        {"a channel removed", [](Mixer& m) { m.rig.remove(m.sendAux); }, true, true},
        {"every record taken out and fresh ones put in their places",
         [](Mixer& m)
         {
             // A copy of the list, since the loop below removes channels from the engine while
             // walking it.
             const auto all = m.rig.engine.getChannels();
             for (auto* c : all)
                 m.rig.engine.removeChannelFromEngine(*c);
             for (auto* c : all)
             {
                 // The same objects return at the same addresses and in the same sequence, so
                 // comparing pointers alone would find no change. With the figures zeroed, a
                 // skipped recomputation would leave them at 0 and the fresh computation would
                 // have to correct them.
                 c->insertLatency = 0; // as a new record holds them
                 c->setInputDelay(0);
                 c->setOutputDelay(0);
                 for (int send = 0; send < Channel::numSends; ++send)
                     c->setSendDelay(send, 0);
                 m.rig.engine.addChannelToEngine(*c);
             }
         },
         true, true},
        {"a type", [](Mixer& m) { m.first.setType(ChannelType::instrument); }, true, true},
        {"a number", [](Mixer& m) { m.sendAux.setNumber(4); }, true, true},
        {"an insert's latency changing by itself", [](Mixer& m) { m.auxLatency.delay = 512; }, false, true},
        {"an insert bypassed", [](Mixer& m) { m.first.setInsertBypassed(0, true); }, false, true},
        {"an insert taken out", [](Mixer& m) { m.first.setInsert(0, nullptr); }, false, true},
        {"the slowest live channel muted", [](Mixer& m) { m.live.setMute(true); }, false, true},
        {"compensation switched off", [](Mixer& m) { m.rig.engine.effectSwitches().pdcEnabled = false; },
         false, true},
        {"the player sent to a bus",
         [](Mixer& m) { m.rig.engine.setPlayerOutIds({IoRouting::busDestinationId(2)}); }, false, true},
        {"an extra input taking the player",
         [](Mixer& m) { m.first.setExtraInputId(0, IoRouting::mediaPlayerId); }, false, true},
        {"an extra output to a bus",
         [](Mixer& m) { m.first.setExtraOutputId(0, IoRouting::busDestinationId(1)); }, true, true},
        {"a key source", [](Mixer& m) { m.keyable.setParam(TestEffects::Gain::keyParam, 2.0f); }, true,
         false},
        {"a filter keyed by another channel",
         [](Mixer& m)
         {
             m.busAux.sidechainFilters[0].amount = 0.5f;
             m.busAux.sidechainFilters[0].sourceId = 2;
         },
         true, false},
        {"an extra input taking a bus another channel sends to",
         [](Mixer& m) { m.first.setExtraInputId(0, IoRouting::busSourceId(2)); }, true, true},
    };
    for (const auto& k : cases)
    {
        // A new mixer for each case, so that no change carries over into the next.
        Mixer m;
        m.rig.order();
        m.rig.engine.updatePdc();
        // Baselines taken after the first tick, which has the initial work to do.
        const int orders = m.rig.engine.orderRebuilds(), compensations = m.rig.engine.pdcRecomputations();

        m.rig.order();
        m.rig.engine.updatePdc();
        EXPECT_EQ(m.rig.engine.orderRebuilds(), orders) << k.what << ": an idle tick rebuilt the order";
        EXPECT_EQ(m.rig.engine.pdcRecomputations(), compensations)
            << k.what << ": an idle tick recomputed the compensation";

        // One tick must be enough to pick the change up, and each counter may rise by one at most:
        // a route takes both up by 1, a fader neither.
        k.change(m);
        m.rig.order();
        m.rig.engine.updatePdc();
        EXPECT_EQ(m.rig.engine.orderRebuilds(), orders + (k.reorders ? 1 : 0)) << k.what;
        EXPECT_EQ(m.rig.engine.pdcRecomputations(), compensations + (k.recompensates ? 1 : 0)) << k.what;
        // Checked for every case, so where no rebuild is expected this also proves that leaving
        // the old result was right. The operands may be evaluated in either order and the fresh
        // computation writes to the channels; its own before-and-after check catches stale figures
        // either way.
        EXPECT_TRUE(outcomeOf(m.rig.engine) == freshOutcomeOf(m.rig.engine, k.what)) << k.what;
    }
}

TEST(TickRebuild, TheOrdersRecordsFindEveryChangeTheOrderIsMadeFromAndNothingElse)
{
    struct Case
    {
        const char* what;
        std::function<void(Mixer&)> change;
        // Whether the records must report a change. This is not the same as a rebuild: taking an
        // insert out is found here, yet the test above expects no order rebuild for it.
        bool found;
    };
    const Case cases[] = {
        {"nothing", [](Mixer&) {}, false},
        {"a fader", [](Mixer& m) { m.live.setFaderGain(0.25f); }, false},
        {"a send's level", [](Mixer& m) { m.live.setSendGain(0, 0.8f); }, false},
        {"a mute", [](Mixer& m) { m.live.setMute(true); }, false},
        {"an insert bypassed", [](Mixer& m) { m.first.setInsertBypassed(0, true); }, false},
        {"a keyed filter's amount changing", [](Mixer& m) { m.busAux.sidechainFilters[0].amount = 0.5f; },
         false},
        {"a route", [](Mixer& m) { m.live.setOutputId(IoRouting::busDestinationId(2)); }, true},
        {"an input", [](Mixer& m) { m.sendAux.setInputId(IoRouting::busSourceId(1)); }, true},
        {"a send to a bus", [](Mixer& m) { m.first.setSendTarget(1, IoRouting::sendIdForBus(1)); }, true},
        {"a channel added",
         [](Mixer& m) { m.rig.add(ChannelType::aux, 3, IoRouting::busSourceId(1), IoRouting::masterId(1)); },
         true},
        {"a channel removed", [](Mixer& m) { m.rig.remove(m.sendAux); }, true},
        {"a type", [](Mixer& m) { m.first.setType(ChannelType::instrument); }, true},
        {"a number", [](Mixer& m) { m.sendAux.setNumber(4); }, true},
        {"an insert taken out", [](Mixer& m) { m.first.setInsert(0, nullptr); }, true},
        {"an insert put in", [](Mixer& m) { m.live.setInsert(2, &m.keyable); }, true},
        {"a key source", [](Mixer& m) { m.keyable.setParam(TestEffects::Gain::keyParam, 2.0f); }, true},
        {"a filter keyed by another channel",
         [](Mixer& m)
         {
             // The amount alone is a case of its own above and must not be found; it is the source
             // set with it that makes the difference.
             m.busAux.sidechainFilters[0].amount = 0.5f;
             m.busAux.sidechainFilters[0].sourceId = 2;
         },
         true},
        {"an extra input from a bus", [](Mixer& m) { m.first.setExtraInputId(0, IoRouting::busSourceId(2)); },
         true},
        {"an extra output to a bus",
         [](Mixer& m) { m.first.setExtraOutputId(0, IoRouting::busDestinationId(1)); }, true},
    };
    for (const auto& k : cases)
    {
        Mixer m;
        OrderRecords records;
        // Nothing has been recorded yet, so the first look reports a change. Each look also takes
        // in the present state, which is why the second one finds everything unchanged.
        EXPECT_FALSE(records.unchanged(m.rig.engine.getChannels())) << k.what << ": the first look";
        EXPECT_TRUE(records.unchanged(m.rig.engine.getChannels())) << k.what << ": a resting look";
        k.change(m);
        // A change is reported once only: this look absorbs it and the next must be quiet again. A
        // caller that ignores a false result will not get it a second time.
        EXPECT_EQ(records.unchanged(m.rig.engine.getChannels()), !k.found) << k.what;
        EXPECT_TRUE(records.unchanged(m.rig.engine.getChannels())) << k.what << ": the look after it";
    }
}

TEST(TickRebuild, AnIdleCompensationTickAllocatesNothing)
{
    Mixer m;
    m.rig.order();
    for (int tick = 0; tick < 2; ++tick) // the first ticks size what the later ones reuse
        m.rig.engine.updatePdc();
    const int recomputations = m.rig.engine.pdcRecomputations();
    // Declared outside the block so that the count outlives the counter. The block holds just the
    // tick, which keeps allocations made by the test's own checks out of the count.
    long allocations = 0;
    {
        AllocationCounter counter;
        m.rig.engine.updatePdc();
        allocations = counter.count();
    }
    EXPECT_EQ(m.rig.engine.pdcRecomputations(), recomputations) << "the idle tick only compared";
    // Under the sanitizers the tick still runs and is checked; only the count means nothing there.
    if (AllocationCounter::available())
        EXPECT_EQ(allocations, 0);
}

TEST(TickRebuild, AnIdleOrderTickAllocatesNothing)
{
    Mixer m;
    // Every list a channel's description holds is filled, so their reuse is what is counted.
    m.keyable.setParam(TestEffects::Gain::keyParam, 2.0f);
    // Set before the warm-up ticks, so that the rebuild these changes cause is over when the
    // counting starts.
    m.first.setExtraInputId(0, IoRouting::busSourceId(2));
    m.first.setExtraInputId(1, IoRouting::auxSourceId(1));
    for (int tick = 0; tick < 2; ++tick) // the first ticks size what the later ones reuse
        m.rig.order();
    const int rebuilds = m.rig.engine.orderRebuilds();
    long allocations = 0;
    {
        AllocationCounter counter;
        m.rig.order();
        allocations = counter.count();
    }
    // Without this a zero count could not be tied to the idle path: it shows that the counted tick
    // compared the records and rebuilt nothing.
    EXPECT_EQ(m.rig.engine.orderRebuilds(), rebuilds) << "the idle tick only compared";
    if (AllocationCounter::available())
        EXPECT_EQ(allocations, 0);
}
