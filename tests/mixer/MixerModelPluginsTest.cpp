// Hosted plug-ins reach a channel's slot through the mixer model: asked of the plug-in maker, placed
// in the channel's running channel as they come and heard there, with or without a strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "effects/framework/EffectTypes.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelEngine.h"
#include "mixer/ChannelEngineRecord.h"
#include "mixer/ChannelSettingsEdit.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "mixer/PluginMaker.h"
#include "support/ChannelRecord.h"
#include "support/RunningChannelView.h"
#include "support/EngineRig.h"
#include "support/FakePluginMaker.h"
#include "support/InsertLeavingHeard.h"
#include "support/MixerEvents.h"
#include "support/Signals.h"
#include "support/TestEffects.h"
#include "support/UnityRecord.h"

namespace
{
using namespace FakePlugins;
// The model's calls take a channel's type as a plain int, so the enum value is cast once here.
constexpr int audio = (int) ChannelType::audio;
constexpr double rate = 48000.0, toneHz = 750.0; // whole cycles in every block
// Levels are divided by this amplitude, so 0 dB means the tone leaves as strong as it came in.
// Through the half-gain plug-in 0.1 becomes 0.05, and 20 log10(0.5) is -6.02 dB.
constexpr float amplitude = 0.1f;
// Only the second half is measured, after the level has had 4096 samples to settle. Those last
// 4096 samples hold 4096 * 750 / 48000 = 64 whole cycles of the tone.
constexpr int total = 8192;

/** A channel no strip shows, playing an input tone to the main outputs at unity. */
struct HeldChannel
{
    // Puts this one channel into the rig's engine by hand: the model is given a maker but no
    // engine, so the struct itself has to start the channel, publish its slots and stop it.
    explicit HeldChannel(FakeMaker& maker)
    {
        model.usePluginMaker(&maker);
        ChannelSettings settings;
        settings.inputId = IoRouting::inputPairId(1);
        settings.outputId = IoRouting::masterId(1);
        EXPECT_TRUE(model.setChannelRecord(channelRecord(audio, 1, "Vocal", settings)));
        // The model owns the channel and this pointer only borrows it, so it is good for as long
        // as audio 1 stays in the model.
        running = model.findChannel(audio, 1);
        running->playIn(&rig.engine);
        playAtUnity(running->engineChannel(), settings);
    }
    // The destructor's body runs before the members are destroyed, so the channel leaves the
    // engine while both the model and the rig still exist.
    ~HeldChannel() { running->stop(); }

    /** The tone's level at the left main output in dB, once the slots are handed to the engine. */
    double levelDb()
    {
        // No engine was given to the model, so the slots are published here from the record as it
        // stands now. This must come before the render, or the tone would be measured through the
        // slots as last published.
        running->publishInserts(*model.channelSettings(audio, 1));
        rig.order();
        const auto out = rig.render({tone, tone}, total);
        return Signals::db(Signals::amplitudeAt(out[0], toneHz, rate, total / 2, total / 2) / amplitude);
    }
    // Returns the type id of the effect the channel holds in the slot, or 0 for an empty slot. It
    // reads the channel's own list, not the pointer the engine plays from, which a test has to
    // compare separately.
    int runningId(int slot) const
    {
        const auto* effect = running->insertEffects()[(size_t) slot].get();
        return effect != nullptr ? effect->typeId() : 0;
    }

    // Declared before the model, so it is destroyed after it: members go in reverse order, and the
    // engine outlasts the channel that played in it.
    EngineRig rig{128, rate, 4, 4};
    MixerModel model;
    MixerChannel* running = nullptr;
    const std::vector<float> tone = Signals::sine(toneHz, rate, total, amplitude);
};
/** A mixer on an engine whose states' channels are held alone, or shown by views that play their
    channel as a strip does but show nothing: no strip code is involved either way. */
struct PlayingMixer : MixerModel::StateViews
{
    // Here the model itself gets the engine, so the channels of an applied state play without a
    // call to playIn. Whether they are held or shown is settled by the flag, which applyState
    // reads each time.
    PlayingMixer(FakeMaker& maker, bool withViews) : shown(withViews)
    {
        model.useEngine(&rig.engine);
        model.usePluginMaker(&maker);
    }
    ~PlayingMixer() override
    {
        // The views were made with the model and the engine, so they go first, while both are
        // whole and the model still plays in that engine. Only then is the engine taken from the
        // model.
        views.clear();
        model.useEngine(nullptr);
    }
    // Makes a view for each key that has none yet and returns just the views made by this call.
    // The first state with audio 1 returns one view; a recall of audio 1 finds its key among the
    // views and returns an empty set, leaving the existing view in place.
    std::unordered_set<const MixerModel::ChannelView*>
    showStateChannels(const std::vector<MixerModel::ChannelKey>& keys) override
    {
        std::unordered_set<const MixerModel::ChannelView*> made;
        for (const auto& key : keys)
            if (std::none_of(views.begin(), views.end(), [&key](const auto& v) { return v->key == key; }))
            {
                // Each view lives in its own allocation, so the address put in the returned set
                // stays good when the vector grows.
                views.push_back(std::make_unique<RunningChannelView>(model, key, &rig.engine));
                made.insert(views.back().get());
            }
        return made;
    }
    /** Opens, recalls or undoes to a state of audio 1 on input pair 1, with or without the half-gain
        plug-in in slot 0 and its stored state. */
    void apply(const juce::String& pluginState)
    {
        // Each call starts from fresh settings, so a state applied without the plug-in really has
        // an empty slot 0 and carries nothing over from the call before.
        ChannelSettings settings;
        settings.inputId = IoRouting::inputPairId(1);
        settings.outputId = IoRouting::masterId(1);
        if (pluginState.isNotEmpty())
        {
            settings.insertId[0] = halfGain;
            // The name has to agree with the plug-in the id stands for at the maker: a record with
            // the same id under another name, such as "Old Delay", loads nothing.
            settings.insertPluginName[0] = "Half Gain";
            settings.insertPluginState[0] = pluginState;
        }
        applyState(stateOf(channelRecord(audio, 1, "Vocal", settings)));
    }
    // A null second argument leaves the state's channels held alone by the model. With `this`, the
    // model can come back to showStateChannels for their views.
    void applyState(const juce::var& state) { model.applyState(state, shown ? this : nullptr); }
    static juce::var stateOf(const juce::var& record)
    {
        // The object is reference counted and the returned var holds a reference, so nothing here
        // has to delete it.
        auto* state = new juce::DynamicObject();
        state->setProperty("strips", juce::Array<juce::var>{record});
        return juce::var(state);
    }
    /** The tone's level at the left main output in dB, once the session's tick and each view's
        published the mixer. */
    double levelDb()
    {
        // With held channels the list is empty and the model's own publish below does all the
        // work.
        for (const auto& view : views)
            model.publishChannel(*view);
        model.publishChannels();
        rig.order();
        const auto out = rig.render({tone, tone}, total);
        return Signals::db(Signals::amplitudeAt(out[0], toneHz, rate, total / 2, total / 2) / amplitude);
    }
    // Gives null when the channel is missing, when the slot is empty and when the slot holds an
    // effect of another kind. A null therefore says that no GainPlugin runs there, not that the
    // slot is free.
    GainPlugin* running(int slot) const
    {
        const auto* channel = model.findChannel(audio, 1);
        return channel != nullptr ? dynamic_cast<GainPlugin*>(channel->insertEffects()[(size_t) slot].get())
                                  : nullptr;
    }

    bool shown;
    EngineRig rig{128, rate, 4, 4};
    MixerModel model;
    // Declared after the model and the rig, both of which the views were made with.
    std::vector<std::unique_ptr<RunningChannelView>> views;
    const std::vector<float> tone = Signals::sine(toneHz, rate, total, amplitude);
};
} // namespace

// Guards against a channel held without a strip playing without the plug-in its record names (open,
// recall, undo), and against a shown channel that gets it only through its strip.
TEST(MixerModelPlugins, ARecordAppliedToAChannelLoadsThePluginItNamesWithItsStoredStateShownOrHeld)
{
    // Each case must end with exactly one request unanswered, since the checks after it count the
    // requests and answer that one.
    struct Case
    {
        const char* what;
        /** Brings the mixer to a state whose record names the plug-in with the state "#ps:7". */
        std::function<void(PlayingMixer&, FakeMaker&)> apply;
    };
    const Case cases[] = {
        {"opened", [](PlayingMixer& m, FakeMaker&) { m.apply("#ps:7"); }},
        {"recalled over a channel without it",
         [](PlayingMixer& m, FakeMaker&)
         {
             // Applies the state without the plug-in explicitly, so the second state arrives at an
             // existing channel whose slot 0 is empty.
             m.apply(juce::String());
             m.apply("#ps:7");
         }},
        {"recalled over another state of it",
         [](PlayingMixer& m, FakeMaker& maker)
         {
             m.apply("#ps:3");
             // The first instance has to be playing before the recall. Answering also takes its
             // request off the list, so the one counted later belongs to "#ps:7".
             maker.answerOldest();
             m.apply("#ps:7");
         }},
        {"undone after it was taken out",
         [](PlayingMixer& m, FakeMaker& maker)
         {
             m.apply("#ps:7");
             maker.answerOldest();
             // Captured while the plug-in still plays, so the step names it with "#ps:7". Taken
             // after the clear, it would hold an empty slot and ask for nothing.
             const auto step = m.model.captureState();
             ASSERT_TRUE(m.model.clearChannelInsert(audio, 1, 0));
             ASSERT_EQ(m.running(0), nullptr);
             m.applyState(step);
         }},
    };
    for (const bool shown : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(shown ? "shown, " : "held, ") + c.what);
            // The maker is declared before the mixer so that it outlives it, as the model works
            // through a pointer to it.
            FakeMaker maker;
            PlayingMixer mixer(maker, shown);
            mixer.apply(juce::String());
            // The level without the plug-in is the reference. The plug-in's share is then read as
            // a difference of 6.02 dB, whatever the channel's fader and panning do to the tone.
            const double unity = mixer.levelDb();
            c.apply(mixer, maker);
            ASSERT_EQ(maker.requests.size(), 1u) << "the model asks for the plug-in the record names";
            EXPECT_EQ(maker.requests[0].id, halfGain);
            maker.answerOldest();
            ASSERT_NE(mixer.running(0), nullptr) << "it plays in the channel's running channel";
            EXPECT_EQ(mixer.running(0)->state, "#ps:7") << "with the record's stored state";
            EXPECT_NEAR(mixer.levelDb(), unity - 6.02, 0.05);
            EXPECT_EQ(mixer.model.channelSettings(audio, 1)->insertPluginState[0], "#ps:7");
        }
}

// Guards against a record applied again with the plug-in's slot as it was (a fader's undo) making the
// plug-in start afresh, its sound gone while the new one comes.
TEST(MixerModelPlugins, ARecordThatLeavesThePluginsSlotAsItWasKeepsThePluginPlaying)
{
    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown ? "shown" : "held");
        FakeMaker maker;
        PlayingMixer mixer(maker, shown);
        mixer.apply("#ps:7");
        maker.answerOldest();
        auto* playing = mixer.running(0);
        ASSERT_NE(playing, nullptr);
        // The step holds the fader from before the move to -10 dB and the same plug-in slot, so
        // applying it differs from the present state in the fader alone.
        const auto step = mixer.model.captureState();
        ASSERT_TRUE(mixer.model.setChannelFader(audio, 1, -10.0));
        mixer.model.deliverChannelChanges();
        mixer.applyState(step);
        EXPECT_TRUE(maker.requests.empty());
        // The same address alone could also be a new instance in reused memory. Together with no
        // request and no deletion it shows that the plug-in was never replaced.
        EXPECT_EQ(mixer.running(0), playing);
        EXPECT_EQ(maker.deletions, 0);
    }
}

// Guards against a plug-in's state read before the plug-in processed the change it reported staying in
// the record as it was read: the model's tick reads it again, for a channel held alone too.
TEST(MixerModelPlugins, APluginStateReadEarlyIsReadAgainIntoTheRecordOnTheModelsTick)
{
    for (const bool shown : {false, true})
        for (const bool early : {true, false})
        {
            SCOPED_TRACE(std::string(shown ? "shown" : "held") + (early ? ", read early" : ", read in time"));
            FakeMaker maker;
            PlayingMixer mixer(maker, shown);
            mixer.apply("#ps:7");
            maker.answerOldest();
            ASSERT_NE(mixer.running(0), nullptr);
            // Listening starts once the plug-in has landed, so the count leaves out the changes
            // heard while it was loading.
            MixerEvents events(mixer.model);
            // The state changes inside the plug-in without the model being told. Only the
            // readEarly flag set next gives the tick a reason to read it again.
            mixer.running(0)->state = "#ps:9";
            mixer.running(0)->readEarly = early;
            mixer.model.publishChannels();
            mixer.model.deliverChannelChanges();
            // Without the flag the record keeps "#ps:7" although the plug-in now holds "#ps:9":
            // the tick does not read the state of every plug-in each time.
            EXPECT_EQ(mixer.model.channelSettings(audio, 1)->insertPluginState[0], early ? "#ps:9" : "#ps:7");
            EXPECT_EQ(events.channelChanges > 0, early) << "the listeners hear of a state read again";
            const int heard = events.channelChanges;
            // A second tick with nothing new must leave the count alone, so the first one has to
            // use up the early mark. Otherwise each tick would report a change.
            mixer.model.publishChannels();
            mixer.model.deliverChannelChanges();
            EXPECT_EQ(events.channelChanges, heard) << "read again once";
        }
}

// Guards against a plug-in on its way to a shown channel's slot being thrown away as the slots move, with
// no strip to ask for it again: the load goes where its slot went, as a held channel's does.
TEST(MixerModelPlugins, APluginOnItsWayLandsWhereItsSlotWentShownOrHeld)
{
    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown ? "shown" : "held");
        FakeMaker maker;
        PlayingMixer mixer(maker, shown);
        mixer.apply("#ps:7");
        ASSERT_EQ(maker.requests.size(), 1u);
        // Slot 2 is empty, so the swap moves the choice and its pending load from slot 0 to slot 2
        // while the request is still unanswered.
        ASSERT_TRUE(mixer.model.swapChannelInserts(audio, 1, 0, 2));
        maker.answerOldest();
        EXPECT_EQ(mixer.running(0), nullptr);
        ASSERT_NE(mixer.running(2), nullptr);
        EXPECT_EQ(mixer.running(2)->state, "#ps:7");
        EXPECT_EQ(maker.deletions, 0) << "the answer is not thrown away";
        EXPECT_TRUE(maker.requests.empty()) << "nor asked for again";
        EXPECT_EQ(mixer.model.channelSettings(audio, 1)->insertId[2], halfGain);
    }
}

// Follows slot 2 through its whole life: empty, loading, playing, replaced, given up while
// loading, taken by another effect and cleared. The tone is measured along the way, so a slot that
// looks right but is not heard fails too.
TEST(MixerModelPlugins, AChannelWithoutAStripGetsItsChosenPluginHeardAtItsGainAndReplacedOrCleared)
{
    FakeMaker maker;
    HeldChannel channel(maker);
    auto& model = channel.model;
    const double unity = channel.levelDb();
    ASSERT_NEAR(unity, 0.0, 0.05) << "the tone reaches the outputs at unity";
    // Counted as a difference from here. The first choice fills an empty slot and retires nothing,
    // the second pushes out the half-gain plug-in, so the total may grow by one only.
    const int retired = channel.rig.engine.retiredCount();

    struct Step
    {
        const char* what;
        int id;
        double gainDb;
        const char* name;
    };
    // The second step runs on the result of the first. A quarter of the amplitude is 20
    // log10(0.25) = -12.04 dB, measured from unity and not from the half-gain level before it.
    for (const auto& step : {Step{"chosen", halfGain, -6.02, "Half Gain"},
                             Step{"replaced", quarterGain, -12.04, "Quarter Gain"}})
    {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 2, step.id));
        ASSERT_EQ(maker.requests.size(), 1u) << "the model asks its maker";
        EXPECT_EQ(maker.requests[0].id, step.id);
        EXPECT_TRUE(model.channelPluginLoading(audio, 1, 2));
        // This holds in the second step too: the old plug-in leaves as soon as the new one is
        // chosen, not when it arrives.
        EXPECT_EQ(channel.runningId(2), 0) << "the slot is empty while the plug-in comes";
        EXPECT_NEAR(channel.levelDb(), unity, 0.05) << "the tone passes untouched meanwhile";

        maker.answerOldest();
        EXPECT_FALSE(model.channelPluginLoading(audio, 1, 2));
        EXPECT_EQ(channel.runningId(2), step.id);
        // Compared before levelDb publishes the slots again, so the answer itself must have put
        // the plug-in where the engine reads it.
        EXPECT_EQ(channel.running->engineChannel().inserts[2].load(),
                  channel.running->insertEffects()[2].get());
        EXPECT_NEAR(channel.levelDb() - unity, step.gainDb, 0.05) << "heard at the channel's output";
        const auto settings = model.channelSettings(audio, 1);
        EXPECT_EQ(settings->insertId[2], step.id);
        EXPECT_EQ(settings->insertPluginName[2], step.name) << "the record names the plug-in";
    }
    EXPECT_EQ(channel.rig.engine.retiredCount() - retired, 1) << "the replaced plug-in is retired";

    // The same choice again keeps the plug-in it has; an answer for a choice given up is deleted.
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 2, quarterGain));
    EXPECT_TRUE(maker.requests.empty());
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 2, halfGain));
    // The half-gain request is still open when the slot goes to the meter. Answering it afterwards
    // must not disturb the meter, which runs without an answer from the maker.
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 2, EffectTypeId::meter));
    maker.answerOldest();
    // The count covers the whole test, so the two plug-ins that played in the slot earlier do not
    // figure in it: one was replaced, the other given up for the next choice.
    EXPECT_EQ(maker.deletions, 1) << "the late answer is deleted untouched";
    EXPECT_EQ(channel.runningId(2), EffectTypeId::meter);

    ASSERT_TRUE(model.clearChannelInsert(audio, 1, 2));
    EXPECT_EQ(channel.runningId(2), 0);
    EXPECT_NEAR(channel.levelDb(), unity, 0.05);
    EXPECT_TRUE(maker.reports.empty());
}

// Joins two changes to a load under way: its slot moves from 0 to 3, then a stored state is given
// for it there. One request must serve both, and the one instance that comes must have the state
// and the new slot.
TEST(MixerModelPlugins, AStoredStateGoesIntoThePluginAndALoadFollowsItsSlotWhenTheSlotsMove)
{
    FakeMaker maker;
    HeldChannel channel(maker);
    auto& model = channel.model;
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 0, halfGain));
    ASSERT_TRUE(model.swapChannelInserts(audio, 1, 0, 3));
    MixerModel::InsertChoice stored;
    stored.id = halfGain;
    stored.pluginState = "#ps:7";
    ASSERT_TRUE(model.loadChannelPlugin(audio, 1, 3, stored));
    EXPECT_EQ(maker.requests.size(), 1u) << "the load under way takes the stored state";
    maker.answerOldest();
    EXPECT_EQ(channel.runningId(0), 0);
    // Asserted, not just expected, because the static_cast below does no check of its own and
    // would read through a null pointer if the slot were empty.
    ASSERT_EQ(channel.runningId(3), halfGain) << "the plug-in lands where its slot went";
    EXPECT_EQ(static_cast<GainPlugin*>(channel.running->insertEffects()[3].get())->state, "#ps:7");
    EXPECT_NEAR(channel.levelDb(), -6.02, 0.05);
}

// A failure is remembered with the slot's choice. Choosing the same plug-in again changes nothing
// and asks nothing, while a clear drops the choice and the failure together, so the next choice
// asks the maker anew.
TEST(MixerModelPlugins, AFailedLoadLeavesTheSlotEmptyWithItsChoiceAndIsReportedOnceUntilChosenAfresh)
{
    FakeMaker maker;
    maker.failing = true;
    HeldChannel channel(maker);
    auto& model = channel.model;
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 1, halfGain));
    ASSERT_EQ(maker.requests.size(), 1u);
    maker.answerOldest();

    EXPECT_EQ(channel.runningId(1), 0) << "the slot stays empty";
    EXPECT_EQ(model.channelSettings(audio, 1)->insertId[1], halfGain) << "the failed choice is kept";
    EXPECT_EQ(model.channelPluginFailure(audio, 1, 1),
              juce::String("Could not load the plug-in \"Half Gain\""));
    EXPECT_EQ(maker.reports, (std::vector<juce::String>{"Could not load the plug-in \"Half Gain\""}));
    EXPECT_NEAR(channel.levelDb(), 0.0, 0.05);

    // The first request has been answered with a failure and is off the list, so an empty list
    // here means that this choice made no new one.
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 1, halfGain));
    EXPECT_TRUE(maker.requests.empty()) << "not asked again while the slot keeps the choice";
    ASSERT_TRUE(model.clearChannelInsert(audio, 1, 1));
    EXPECT_FALSE(model.channelPluginFailure(audio, 1, 1).has_value());
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 1, halfGain));
    EXPECT_EQ(maker.requests.size(), 1u) << "chosen afresh after a clear, it is asked again";
    // The request made after the clear is left unanswered, so the single report is still the one
    // from the first failure.
    EXPECT_EQ(maker.reports.size(), 1u);

    // Without a maker a choice fails at once and reports to no one.
    MixerModel alone;
    ASSERT_TRUE(alone.setChannelRecord(channelRecord(audio, 1, "Vocal")));
    ASSERT_TRUE(alone.chooseChannelInsert(audio, 1, 0, halfGain));
    EXPECT_FALSE(alone.channelPluginLoading(audio, 1, 0));
    // The call still returns true, as the choice was accepted. That it cannot load shows in the
    // failure kept for the slot, at once and with no loading phase.
    EXPECT_TRUE(alone.channelPluginFailure(audio, 1, 0).has_value());
}

// Two ways of filling a slot from a stored choice must end alike: a new instance asked of the
// maker, given the stored state, written to the record and heard.
TEST(MixerModelPlugins, APluginCopiedIntoAChannelWithoutAStripComesWithItsState)
{
    MixerModel::InsertChoice stored;
    stored.id = halfGain;
    stored.pluginState = "#ps:7";
    stored.pluginName = "Half Gain";
    struct Case
    {
        const char* what;
        std::function<bool(MixerModel&)> put;
        int slot;
    };
    const Case cases[] = {
        {"copied from another channel's slot",
         [](MixerModel& m) {
             // The call names slot 1 of the target, yet returns 0, and slot 0 is where the checks
             // look for the plug-in.
             return m.copyChannelInsert({audio, 2}, 0, {audio, 1}, 1, false) == 0;
         },
         0},
        {"set with its state", [&stored](MixerModel& m) { return m.setChannelInsert(audio, 1, 1, stored); },
         1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeMaker maker;
        HeldChannel channel(maker);
        auto& model = channel.model;
        ChannelSettings source;
        source.insertId[0] = halfGain;
        source.insertPluginState[0] = stored.pluginState;
        source.insertPluginName[0] = stored.pluginName;
        // Audio 2 loads the plug-in for itself. That request is answered before the copy, so the
        // one counted afterwards can only be the one for audio 1.
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "Keys", source)));
        ASSERT_EQ(maker.requests.size(), 1u) << "the source's own record loads its plug-in";
        maker.answerOldest();

        ASSERT_TRUE(c.put(model));
        ASSERT_EQ(maker.requests.size(), 1u) << "the model asks its maker";
        EXPECT_EQ(maker.requests[0].id, halfGain);
        maker.answerOldest();
        ASSERT_EQ(channel.runningId(c.slot), halfGain);
        EXPECT_EQ(static_cast<GainPlugin*>(channel.running->insertEffects()[(size_t) c.slot].get())->state,
                  stored.pluginState)
            << "the new instance takes the copied state";
        EXPECT_EQ(model.channelSettings(audio, 1)->insertPluginState[(size_t) c.slot], stored.pluginState);
        EXPECT_NEAR(channel.levelDb(), -6.02, 0.05);
    }
}

// Compares what is saved with full state on and off, for a plug-in that runs and for one that is
// only named. The setting decides what a read gives out; it does not rewrite what the model holds.
TEST(MixerModelPlugins, AHeldChannelsPluginIsSavedWithItsFullStateAsItIsNow)
{
    FakeMaker maker;
    HeldChannel channel(maker);
    auto& model = channel.model;
    MixerModel::InsertChoice stored;
    stored.id = halfGain;
    stored.pluginState = "#ps:7";
    stored.pluginName = "Half Gain";
    ASSERT_TRUE(model.setChannelInsert(audio, 1, 0, stored));
    maker.answerOldest();
    ASSERT_EQ(channel.runningId(0), halfGain);
    // The plug-in moved a parameter of its own since it came (its automation), without a word.
    static_cast<GainPlugin*>(channel.running->insertEffects()[0].get())->state = "moved since";
    // A second held channel keeps the stored key of a plug-in it does not run.
    ChannelSettings keyed;
    keyed.insertId[0] = halfGain;
    keyed.insertPluginState[0] = "#ps:7";
    keyed.insertPluginName[0] = "Half Gain";
    // This channel's request is never answered, so its slot has a stored key and no running
    // plug-in to read a state from.
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "Keys", keyed)));

    const auto savedState = [](const juce::var& record)
    { return ChannelSettings::fromVar(record["settings"]).insertPluginState[0]; };
    const auto savedOf = [&](int number)
    {
        for (const auto& record : model.channelRecords())
            if (int type = 0, n = 0; MixerModel::readChannelKey(record, type, n) && n == number)
                return savedState(record);
        // No expected value equals this text, so a missing record fails the comparison and shows
        // its cause in the message.
        return juce::String("(no record)");
    };
    {
        // The setter puts the old value back at the closing brace, so the same reads below the
        // block give the short form again.
        const juce::ScopedValueSetter<bool> full(model.capture().fullState, true);
        EXPECT_EQ(savedOf(1), "moved since") << "the running plug-in's state as it is now";
        EXPECT_EQ(savedOf(2), "seven in full") << "a held key is spelled out";
        EXPECT_EQ(model.channelSettings(audio, 1)->insertPluginState[0], "moved since");
        EXPECT_EQ(savedState(model.channelRecord(audio, 2)), "seven in full");
    }
    // Reading "moved since" inside the block did not store it: the record of audio 1 still has the
    // key it was set with.
    EXPECT_EQ(savedOf(1), "#ps:7") << "the model holds the short form";
    EXPECT_EQ(model.channelSettings(audio, 2)->insertPluginState[0], "#ps:7");
}

// Guards against a stored plug-in's load taking a playing effect out of its slot untold: the model's
// listeners hear of an effect leaving as they do when any other operation changes the slot.
TEST(MixerModelPlugins, AStoredPluginLoadedOverAPlayingOneTellsTheListenersTheOldOneLeaves)
{
    FakeMaker maker;
    HeldChannel channel(maker);
    auto& model = channel.model;
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 1, halfGain));
    maker.answerOldest();
    ASSERT_EQ(channel.runningId(1), halfGain);

    // Created after the half-gain plug-in has landed, so what it hears comes from the stored load
    // alone.
    InsertLeavingHeard leaving(model);
    MixerModel::InsertChoice stored;
    stored.id = quarterGain;
    stored.pluginState = "#ps:7";
    ASSERT_TRUE(model.loadChannelPlugin(audio, 1, 1, stored));
    EXPECT_EQ(channel.runningId(1), 0) << "the slot is empty while the stored plug-in comes";
    // Each entry is a slot and the id of the effect leaving it. The list must hold this one entry,
    // with the old plug-in's id and not the quarter-gain one being loaded.
    EXPECT_EQ(leaving.heard, (std::vector<std::pair<int, int>>{{1, halfGain}}))
        << "told while the old plug-in still runs";
}

// The stored id belongs to the half-gain plug-in, but the stored name does not. Each way in must
// accept the choice and keep its state without giving that state to a plug-in it was not made for.
TEST(MixerModelPlugins, AStoredPluginWhoseIdNamesAnotherPluginNowLoadsNothingAndKeepsWhatWasStored)
{
    MixerModel::InsertChoice stored;
    stored.id = halfGain;
    stored.pluginState = "#ps:7";
    stored.pluginName = "Old Delay";
    struct Case
    {
        const char* what;
        std::function<bool(MixerModel&)> put;
        int slot;
    };
    const Case cases[] = {
        {"set with its state", [&stored](MixerModel& m) { return m.setChannelInsert(audio, 1, 1, stored); },
         1},
        {"copied from another channel's slot",
         [](MixerModel& m) {
             return m.copyChannelInsert({audio, 2}, 0, {audio, 1}, 0, false) == 0;
         },
         0},
        {"named by the channel's settings set on it",
         [&stored](MixerModel& m)
         {
             const auto named = [&stored](ChannelSettings& s)
             {
                 s.insertId[2] = halfGain;
                 s.insertPluginState[2] = stored.pluginState;
                 s.insertPluginName[2] = stored.pluginName;
             };
             // Both halves count: the settings must be accepted, and an explicit load of the same
             // stored choice afterwards must be refused. The && keeps that order.
             return ChannelSettingsEdit::change(m, audio, 1, named) &&
                    !m.loadChannelPlugin(audio, 1, 2, stored);
         },
         2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeMaker maker;
        HeldChannel channel(maker);
        auto& model = channel.model;
        ChannelSettings source;
        source.insertId[0] = halfGain;
        source.insertPluginState[0] = stored.pluginState;
        source.insertPluginName[0] = stored.pluginName;
        // The source has the mismatched name as well, so its own load asks for nothing either, and
        // the empty request list below covers both channels.
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "Keys", source)));

        ASSERT_TRUE(c.put(model));
        EXPECT_TRUE(maker.requests.empty()) << "the state does not reach the plug-in the id names now";
        EXPECT_EQ(channel.runningId(c.slot), 0);
        EXPECT_FALSE(model.channelPluginLoading(audio, 1, c.slot));
        EXPECT_TRUE(model.channelPluginFailure(audio, 1, c.slot).has_value()) << "not asked for again";
        // This differs from a load the maker fails, which is reported once. Here the failure is
        // only kept for the slot, where channelPluginFailure finds it.
        EXPECT_TRUE(maker.reports.empty()) << "reported to no one";
        const auto& kept = channel.running->keptInserts()[(size_t) c.slot];
        // The running slot is empty, so the stored state has to survive in the kept insert.
        // Without it a save would lose a state that the right plug-in could still use.
        EXPECT_TRUE(kept.held);
        EXPECT_EQ(kept.pluginState, stored.pluginState) << "kept as it was stored for the next save";
        EXPECT_NEAR(channel.levelDb(), 0.0, 0.05);
    }
}
