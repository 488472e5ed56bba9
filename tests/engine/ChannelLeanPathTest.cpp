// A channel whose record and state stand still runs its job from a compact plan made by an earlier
// job. Each case renders one desk twice through the same changes: once as it runs, once with the
// plans turned off, so that every block takes the full path. The two must give the same device samples and
// meters in every block, and a change made while a channel runs from its plan must be heard in the block it
// is made in.
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/dynamics-eq/Gate.h"
#include "effects/framework/EqSectionDesign.h"
#include "engine/IoRouting.h"
#include "support/EngineRig.h"
#include "support/KernelForms.h"
#include "support/LiveChannelChain.h"
#include "support/Signals.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace
{
using Channel = AudioEngine::Channel;
using Signal = std::vector<float>;
constexpr int block = 128;
constexpr double rate = 48000.0;
/** Blocks between two changes: enough for a channel to settle and run from its plan again. */
constexpr int settleBlocks = 6;

/** The channels a change may name besides channels[i]: the first bus's aux channel, the second's (which
    runs an EQ) and the master. */
constexpr int firstAux = -1, auxWithEq = -2, theMaster = -3;

/** A desk of mono channels (gate, EQ and compressor, or none) into four buses and the master, a
    stereo channel with an EQ, a mono channel into master 2, the buses' aux channels (the second with an
    EQ), a channel that reads the first of them, and the master; channels[0] is a mono channel with
    inserts into bus 1, channels[1] one into the master. With wide, the first level is wide enough to be
    cut into runs, whose sums take the fader passes of the channels into the master. */
struct Desk
{
    explicit Desk(bool wide) : rig(block, rate, numInputs(wide), 6)
    {
        const int monos = wide ? 70 : 6;
        for (int i = 1; i <= monos; ++i)
        {
            const int destination =
                i % 3 == 2 ? IoRouting::masterId(1) : IoRouting::busDestinationId(1 + i % 4);
            auto& c = rig.add(ChannelType::audio, i, IoRouting::inputMonoId(i), destination);
            c.setFaderGain(0.4f + 0.01f * (float) i);
            if (i % 4 != 3)
            {
                insert(c, 0, makeGate());
                insert(c, 1, eq());
                insert(c, 2, LiveChannelChain::compressor());
            }
            LiveChannelChain::panUnevenly(c, i);
            channels.push_back(&c);
        }
        auto& stereo = rig.add(ChannelType::audio, monos + 1, IoRouting::inputPairId(monos / 2 + 2),
                               IoRouting::busDestinationId(2));
        stereo.setFaderGain(0.6f);
        insert(stereo, 0, eq());
        channels.push_back(&stereo);
        // Into a master no master channel has the number of: heard through the first until one has.
        auto& second = rig.add(ChannelType::audio, monos + 2, IoRouting::inputMonoId(numInputs(wide)),
                               IoRouting::masterId(2));
        second.setFaderGain(0.7f);
        insert(second, 0, makeGate());
        channels.push_back(&second);
        for (int b = 1; b <= 4; ++b)
        {
            auto& aux = rig.add(ChannelType::aux, b, IoRouting::busSourceId(b), IoRouting::masterId(1));
            aux.setFaderGain(0.8f);
            if (b == 2)
                insert(aux, 0, eq());
            channels.push_back(&aux);
            auxes.push_back(&aux);
        }
        // A reader of the first aux channel's pair, which that channel copies for it in its job.
        auto& reader =
            rig.add(ChannelType::audio, monos + 3, IoRouting::auxSourceId(1), IoRouting::outputPairId(2));
        reader.setFaderGain(0.5f);
        channels.push_back(&reader);
        master = &rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
        master->setFaderGain(0.9f);
        channels.push_back(master);
        rig.order();
        spare = make(makeGate());
    }

    ~Desk()
    {
        for (auto* c : channels)
            for (int slot = 0; slot < Channel::numInserts; ++slot)
                c->setInsert(slot, nullptr);
    }

    static int numInputs(bool wide) { return wide ? 76 : 12; }

    /** channels[which], or one of the channels named above. */
    Channel& at(int which) const
    {
        if (which == theMaster)
            return *master;
        if (which < 0)
            return *auxes[which == firstAux ? 0 : 1];
        return *channels[(size_t) which];
    }

    static std::unique_ptr<InsertEffect> eq()
    {
        auto eq = makeEqEffect();
        eq->setParam(EqLayout::highPassOnIndex, 1.0f);
        eq->setParam(EqLayout::highPassOnIndex + 1, 80.0f);
        eq->setParam(EqLayout::bandBase[2] + 2, -3.0f);
        return eq;
    }

    std::unique_ptr<InsertEffect> make(std::unique_ptr<InsertEffect> fx) const
    {
        fx->prepare(rate, block);
        return fx;
    }

    void insert(Channel& c, int slot, std::unique_ptr<InsertEffect> fx)
    {
        fx = make(std::move(fx));
        c.setInsert(slot, fx.get());
        effects.push_back(std::move(fx));
    }

    EngineRig rig;
    std::vector<std::unique_ptr<InsertEffect>> effects;
    /** An effect that a change inserts into an empty slot. */
    std::unique_ptr<InsertEffect> spare;
    std::vector<Channel*> channels;
    std::vector<Channel*> auxes;
    Channel* master = nullptr;
};

/** A louder channel with inserts of its own, which a change keys an insert on. */
const int otherKey = IoRouting::recordingChannelId(ChannelType::audio, 6);

/** Stores the key source of the compressor in slot 2 straight into its parameters, telling it after. */
void storeCompressorKey(Channel& c, float key)
{
    auto* compressor = c.inserts[2].load();
    compressor->params[Compressor::keySource].store(key);
    compressor->markParamsChanged();
}

/** One change to the desk: made at its block to the channel it names, then undone settleBlocks later. */
struct Change
{
    const char* what;
    int channel;
    std::function<void(Desk&, Channel&)> make, undo;
};

const Change changes[] = {
    {"fader", 0, [](Desk&, Channel& c) { c.setFaderGain(0.2f); },
     [](Desk&, Channel& c) { c.setFaderGain(0.4f); }},
    {"mute", 0, [](Desk&, Channel& c) { c.setMute(true); }, [](Desk&, Channel& c) { c.setMute(false); }},
    {"polarity", 1, [](Desk&, Channel& c) { c.setPolarity(true); },
     [](Desk&, Channel& c) { c.setPolarity(false); }},
    {"insert bypassed", 0, [](Desk&, Channel& c) { c.setInsertBypassed(1, true); },
     [](Desk&, Channel& c) { c.setInsertBypassed(1, false); }},
    {"insert added", 1, [](Desk& d, Channel& c) { c.setInsert(5, d.spare.get()); },
     [](Desk&, Channel& c) { c.setInsert(5, nullptr); }},
    {"insert removed", 0, [](Desk&, Channel& c) { c.setInsert(2, nullptr); },
     [](Desk& d, Channel& c) { c.setInsert(2, d.effects[2].get()); }},
    {"input", 0, [](Desk&, Channel& c) { c.setInputId(IoRouting::inputMonoId(5)); },
     [](Desk&, Channel& c) { c.setInputId(IoRouting::inputMonoId(1)); }},
    {"send", 1,
     [](Desk&, Channel& c)
     {
         c.setSendTarget(0, IoRouting::sendIdForBus(3));
         c.setSendGain(0, 0.5f);
     },
     [](Desk&, Channel& c) { c.setSendTarget(0, 0); }},
    {"extra output", 0, [](Desk&, Channel& c) { c.setExtraOutputId(0, IoRouting::outputPairId(2)); },
     [](Desk&, Channel& c) { c.setExtraOutputId(0, 0); }},
    {"high-pass", 1, [](Desk&, Channel& c) { c.setHighPassHz(150.0f); },
     [](Desk&, Channel& c) { c.setHighPassHz(20.0f); }},
    {"input gain", 0, [](Desk&, Channel& c) { c.setInputGainTarget(0.5f); },
     [](Desk&, Channel& c) { c.setInputGainTarget(1.0f); }},
    {"output", 1, [](Desk&, Channel& c) { c.setOutputId(IoRouting::busDestinationId(4)); },
     [](Desk&, Channel& c) { c.setOutputId(IoRouting::masterId(1)); }},
    {"output delay", 0, [](Desk&, Channel& c) { c.setOutputDelay(40); },
     [](Desk&, Channel& c) { c.setOutputDelay(0); }},
    // An insert's key, which moves no count of the record: the compressor (slot 2) keyed on another
    // channel by its key parameter, by an extra key source, or by its parameter stored past setParam as a
    // preset's loader may.
    {"compressor key source", 0,
     [](Desk&, Channel& c) { c.inserts[2].load()->setParam(Compressor::keySource, (float) otherKey); },
     [](Desk&, Channel& c) { c.inserts[2].load()->setParam(Compressor::keySource, 0.0f); }},
    {"compressor extra key source", 0,
     [](Desk&, Channel& c) { c.inserts[2].load()->extraKeySources[1].store(otherKey); },
     [](Desk&, Channel& c) { c.inserts[2].load()->extraKeySources[1].store(-1); }},
    {"compressor key source stored directly", 1,
     [](Desk&, Channel& c) { storeCompressorKey(c, (float) otherKey); },
     [](Desk&, Channel& c) { storeCompressorKey(c, 0.0f); }},
    // Written past the record's setters, as a scene recall's fade may be, and a solo elsewhere.
    {"scene fade", 1, [](Desk&, Channel& c) { c.fadeTarget = 0.25f; },
     [](Desk&, Channel& c) { c.fadeTarget = 1.0f; }},
    {"solo of another", 0, [](Desk& d, Channel&) { d.channels[2]->solo = true; },
     [](Desk& d, Channel&) { d.channels[2]->solo = false; }},
    // The same kinds of change on an aux channel and on the master, which run from plans of their own.
    {"aux fader", firstAux, [](Desk&, Channel& c) { c.setFaderGain(0.3f); },
     [](Desk&, Channel& c) { c.setFaderGain(0.8f); }},
    {"aux mute", firstAux, [](Desk&, Channel& c) { c.setMute(true); },
     [](Desk&, Channel& c) { c.setMute(false); }},
    {"aux polarity", firstAux, [](Desk&, Channel& c) { c.setPolarity(true); },
     [](Desk&, Channel& c) { c.setPolarity(false); }},
    {"aux insert added", firstAux, [](Desk& d, Channel& c) { c.setInsert(3, d.spare.get()); },
     [](Desk&, Channel& c) { c.setInsert(3, nullptr); }},
    {"aux insert bypassed", auxWithEq, [](Desk&, Channel& c) { c.setInsertBypassed(0, true); },
     [](Desk&, Channel& c) { c.setInsertBypassed(0, false); }},
    {"aux input", firstAux, [](Desk&, Channel& c) { c.setInputId(IoRouting::busSourceId(3)); },
     [](Desk&, Channel& c) { c.setInputId(IoRouting::busSourceId(1)); }},
    {"aux mono input", firstAux, [](Desk&, Channel& c) { c.setInputId(IoRouting::inputMonoId(3)); },
     [](Desk&, Channel& c) { c.setInputId(IoRouting::busSourceId(1)); }},
    {"aux send", firstAux,
     [](Desk&, Channel& c)
     {
         c.setSendTarget(0, IoRouting::sendIdForOutputPair(2));
         c.setSendGain(0, 0.5f);
     },
     [](Desk&, Channel& c) { c.setSendTarget(0, 0); }},
    {"aux output", auxWithEq, [](Desk&, Channel& c) { c.setOutputId(IoRouting::outputPairId(2)); },
     [](Desk&, Channel& c) { c.setOutputId(IoRouting::masterId(1)); }},
    {"aux extra output", firstAux,
     [](Desk&, Channel& c) { c.setExtraOutputId(0, IoRouting::outputPairId(3)); },
     [](Desk&, Channel& c) { c.setExtraOutputId(0, 0); }},
    {"aux high-pass", firstAux, [](Desk&, Channel& c) { c.setHighPassHz(150.0f); },
     [](Desk&, Channel& c) { c.setHighPassHz(20.0f); }},
    {"aux input gain", auxWithEq, [](Desk&, Channel& c) { c.setInputGainTarget(0.5f); },
     [](Desk&, Channel& c) { c.setInputGainTarget(1.0f); }},
    {"aux solo", firstAux, [](Desk&, Channel& c) { c.solo = true; },
     [](Desk&, Channel& c) { c.solo = false; }},
    {"aux monitored", firstAux, [](Desk& d, Channel& c) { d.rig.engine.setMonitorChannel(&c); },
     [](Desk& d, Channel&) { d.rig.engine.setMonitorChannel(nullptr); }},
    {"aux scene fade", firstAux, [](Desk&, Channel& c) { c.fadeTarget = 0.25f; },
     [](Desk&, Channel& c) { c.fadeTarget = 1.0f; }},
    {"master fader", theMaster, [](Desk&, Channel& c) { c.setFaderGain(0.5f); },
     [](Desk&, Channel& c) { c.setFaderGain(0.9f); }},
    {"master mute", theMaster, [](Desk&, Channel& c) { c.setMute(true); },
     [](Desk&, Channel& c) { c.setMute(false); }},
    {"master polarity", theMaster, [](Desk&, Channel& c) { c.setPolarity(true); },
     [](Desk&, Channel& c) { c.setPolarity(false); }},
    {"master mono", theMaster, [](Desk&, Channel& c) { c.setMonoMaster(true); },
     [](Desk&, Channel& c) { c.setMonoMaster(false); }},
    {"master insert added", theMaster, [](Desk& d, Channel& c) { c.setInsert(0, d.spare.get()); },
     [](Desk&, Channel& c) { c.setInsert(0, nullptr); }},
    {"master output", theMaster, [](Desk&, Channel& c) { c.setOutputId(IoRouting::outputPairId(2)); },
     [](Desk&, Channel& c) { c.setOutputId(IoRouting::outputPairId(1)); }},
    {"master extra output", theMaster,
     [](Desk&, Channel& c) { c.setExtraOutputId(0, IoRouting::outputPairId(3)); },
     [](Desk&, Channel& c) { c.setExtraOutputId(0, 0); }},
    {"master send", theMaster,
     [](Desk&, Channel& c)
     {
         c.setSendTarget(0, IoRouting::sendIdForOutputPair(2));
         c.setSendGain(0, 0.5f);
     },
     [](Desk&, Channel& c) { c.setSendTarget(0, 0); }},
    {"master high-pass", theMaster, [](Desk&, Channel& c) { c.setHighPassHz(150.0f); },
     [](Desk&, Channel& c) { c.setHighPassHz(20.0f); }},
    {"master input gain", theMaster, [](Desk&, Channel& c) { c.setInputGainTarget(0.5f); },
     [](Desk&, Channel& c) { c.setInputGainTarget(1.0f); }},
    {"master monitored", theMaster, [](Desk& d, Channel& c) { d.rig.engine.setMonitorChannel(&c); },
     [](Desk& d, Channel&) { d.rig.engine.setMonitorChannel(nullptr); }},
    {"master solo of another", theMaster, [](Desk& d, Channel&) { d.channels[2]->solo = true; },
     [](Desk& d, Channel&) { d.channels[2]->solo = false; }},
    // The masters' count moves with it, and with it the master bus a sum into master 2 lands on.
    {"master renumbered", theMaster, [](Desk&, Channel& c) { c.setNumber(2); },
     [](Desk&, Channel& c) { c.setNumber(1); }},
    {"master scene fade", theMaster, [](Desk&, Channel& c) { c.fadeTarget = 0.25f; },
     [](Desk&, Channel& c) { c.fadeTarget = 1.0f; }},
    // Last: the pan eases to its new gains for longer than the others settle.
    {"aux pan", firstAux, [](Desk&, Channel& c) { c.setPanMatrixA(1, 0.4f); },
     [](Desk&, Channel& c) { c.setPanMatrixA(1, 0.0f); }},
    {"master pan", theMaster, [](Desk&, Channel& c) { c.setPanMatrixA(0, 0.5f); },
     [](Desk&, Channel& c) { c.setPanMatrixA(0, 1.0f); }},
    {"pan", 1, [](Desk&, Channel& c) { c.setPanMatrixB(0, 0.3f); },
     [](Desk&, Channel& c) { c.setPanMatrixB(0, 0.6f); }},
};

/** Everything one block of the desk gives: its device samples, then each channel's meters (taken). */
std::vector<float> blockResult(Desk& desk, const std::vector<Signal>& in, int b)
{
    std::vector<Signal> out;
    desk.rig.runBlock(block, in, b * block, &out);
    std::vector<float> result;
    for (const auto& o : out)
        result.insert(result.end(), o.begin(), o.end());
    for (auto* c : desk.channels)
        for (auto* meter : {&c->inPeakLeft, &c->inPeakRight, &c->postPeakLeft, &c->postPeakRight,
                            &c->outPeakLeft, &c->outPeakRight})
            result.push_back(meter->exchange(0.0f));
    return result;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

void renderThroughChanges(bool wide)
{
    Desk lean(wide), full(wide);
    full.rig.engine.setLeanJobs(false);
    const int firstChange = 8;
    const int count = firstChange + 2 * settleBlocks * (int) std::size(changes) + settleBlocks;
    std::vector<Signal> in;
    for (int i = 0; i < Desk::numInputs(wide); ++i)
        in.push_back(Signals::noise(count * block, 0.05f + 0.01f * (float) (i % 30), 77u + (uint32_t) i));

    int leanBlocks = 0, auxLeanBlocks = 0, masterLeanBlocks = 0;
    for (int b = 0; b < count; ++b)
    {
        const int step = b - firstChange;
        const bool changing =
            step >= 0 && step % settleBlocks == 0 && step / settleBlocks < 2 * (int) std::size(changes);
        std::string what = "settled";
        if (changing)
        {
            const auto& change = changes[(size_t) (step / settleBlocks / 2)];
            const bool undo = (step / settleBlocks) % 2 == 1;
            what = std::string(change.what) + (undo ? " undone" : "");
            auto& leanChannel = lean.at(change.channel);
            // The change meets a channel that runs from its plan.
            if (!undo)
                EXPECT_TRUE(leanChannel.hasLeanPlan()) << what << " at block " << b;
            (undo ? change.undo : change.make)(lean, leanChannel);
            (undo ? change.undo : change.make)(full, full.at(change.channel));
        }
        leanBlocks += lean.channels[0]->hasLeanPlan() ? 1 : 0;
        auxLeanBlocks += lean.at(firstAux).hasLeanPlan() ? 1 : 0;
        masterLeanBlocks += lean.master->hasLeanPlan() ? 1 : 0;
        const auto expected = blockResult(full, in, b);
        const auto got = blockResult(lean, in, b);
        ASSERT_TRUE(sameBits(got, expected)) << what << " at block " << b;
    }
    // The plans ran in most blocks of the channels the changes meet, between them.
    EXPECT_GT(leanBlocks, count / 2);
    EXPECT_GT(auxLeanBlocks, count / 2);
    EXPECT_GT(masterLeanBlocks, count / 2);
}
} // namespace

TEST(ChannelLeanPath, GivesTheFullPathsSamplesAndMetersThroughEveryChange)
{
    for (const auto& form : KernelForms::available())
    {
        SCOPED_TRACE(form.name);
        KernelForms::Use use(form.wide);
        for (const bool wide : {false, true})
        {
            SCOPED_TRACE(wide ? "cut into runs" : "one by one");
            renderThroughChanges(wide);
        }
    }
}
