// What a strip hands its engine channel at a tick: what the model wrote of its own channel, whoever
// wrote it, and nothing for a change of another channel.
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Utility.h"
#include "effects/framework/EffectTypes.h"
#include "engine/AudioEngineChannel.h"
#include "engine/IoRouting.h"
#include "mixer/MixerUndoController.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripControls.h"
#include "support/ChannelRecord.h"
#include "support/ModelSnapshots.h"
#include "support/Signals.h"
#include "support/StripMixer.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr int audio = (int) ChannelType::audio;
/** What the tick would overwrite if it handed a channel's record over again: 0.125 is no gain a record
    of these strips makes. */
constexpr float mark = 0.125f;

/** Three audio strips on their own inputs, with an undo history over the mixer as a window keeps one. */
struct Desk
{
    Desk()
    {
        for (size_t i = 0; i < strips.size(); ++i)
        {
            ChannelStrip::Settings s;
            s.inputId = IoRouting::inputPairId((int) i + 1);
            s.outputId = IoRouting::masterId(1);
            strips[i]->applySettings(s);
        }
        for (int i = 0; i < 3; ++i)
            tick();
        undo.resetMixerHistory();
    }
    ~Desk() { mixer.model().deselectAll(); }

    /** The session's tick, then the window's. */
    void tick()
    {
        mixer.model().publishChannels();
        for (auto* s : strips)
            s->periodicUpdate();
    }
    void markAll()
    {
        for (auto* s : strips)
            s->engineChannel().setInputGainTarget(mark);
    }
    /** The mixer's state with one channel's input gain changed, as a scene or a step would hold it. */
    juce::var stateWithGain(int number, double db)
    {
        auto state = mixer.model().captureState();
        for (auto& record : *state["strips"].getArray())
            if ((int) record["index"] == number)
                record["settings"].getDynamicObject()->setProperty("inputGain", db);
        return state;
    }

    MixerStrips mixer;
    ModelSnapshots snapshots{mixer.model()};
    ChannelStrip one{mixer, ChannelType::audio, 1}, two{mixer, ChannelType::audio, 2},
        three{mixer, ChannelType::audio, 3};
    std::array<ChannelStrip*, 3> strips{&one, &two, &three};
    MixerUndoController undo{mixer.model(), snapshots};
};
} // namespace

TEST(ChannelStripHandOver, EachStripHandsOverOnlyWhatTheModelWroteOfItsOwnChannelWhoeverWroteIt)
{
    struct Case
    {
        const char* what;
        /** Writes channel 1 (and channel 2 where the write spreads); channel 3 is never written. */
        std::function<void(Desk&)> write;
        /** The channels written, each to an input gain of -6 dB. */
        std::array<bool, 3> written;
    };
    const Case cases[] = {
        {"a knob turned on the strip",
         [](Desk& d) { d.one.gainKnob().setValueNotifying(-6.0f); },
         {true, false, false}},
        {"the model's operation, as the web remote's",
         [](Desk& d) { ASSERT_TRUE(d.mixer.model().setChannelInputGain(audio, 1, -6.0)); },
         {true, false, false}},
        {"a scene recalled",
         [](Desk& d) { d.mixer.model().applyState(d.stateWithGain(1, -6.0)); },
         {true, false, false}},
        {"a step undone",
         [](Desk& d)
         {
             // The step before the mixer's present state holds channel 1 at -6 dB.
             d.mixer.model().applyState(d.stateWithGain(1, -6.0));
             d.undo.noteMixerChange();
             ASSERT_TRUE(d.mixer.model().setChannelInputGain(audio, 1, 0.0));
             d.undo.noteMixerChange();
             d.tick();
             d.markAll();
             d.undo.undoMixer();
         },
         {true, false, false}},
        {"a copied record pasted",
         [](Desk& d)
         {
             // Copied with the channel's own routing: another routing has every strip's lists made again.
             auto copy = d.mixer.model().channelRecord(audio, 1);
             copy["settings"].getDynamicObject()->setProperty("inputGain", -6.0);
             d.mixer.model().channelClipboard() = {copy, audio, true};
             ASSERT_TRUE(d.mixer.model().pasteChannelClipboard(audio, 1));
         },
         {true, false, false}},
        {"a knob turned on one of two selected strips",
         [](Desk& d)
         {
             d.one.setSelected(true);
             d.two.setSelected(true);
             d.tick();
             d.markAll();
             d.one.gainKnob().setValueNotifying(-6.0f);
         },
         {true, true, false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Desk d;
        d.markAll();
        c.write(d);
        d.tick();
        for (size_t i = 0; i < d.strips.size(); ++i)
        {
            SCOPED_TRACE(i + 1);
            const float held = d.strips[i]->engineChannel().inputGainTarget.load();
            if (c.written[i])
                EXPECT_NEAR(held, 0.501187f, 1e-5f)
                    << "the written channel's record reached its engine channel";
            else
                EXPECT_EQ(held, mark) << "a channel nobody wrote was handed over";
        }
    }
}

TEST(ChannelStripHandOver, TheMastersMonoMonitoringIsTheModelsReachesTheEngineOnChangeAndIsNeverStored)
{
    MixerStrips mixer;
    ChannelStrip master(mixer, ChannelType::master, 1);
    // The session's tick publishes the channel, the window's shows it.
    const auto tick = [&]
    {
        mixer.model().publishChannels();
        master.periodicUpdate();
    };
    tick();
    const auto recordBefore = juce::JSON::toString(mixer.model().channelRecord((int) ChannelType::master, 1));
    auto& channel = master.engineChannel();
    ASSERT_FALSE(channel.monoMaster.load());

    master.monoMonitorToggle().setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(mixer.model().shownValues(master).monoMonitor) << "the model holds the button's state";
    EXPECT_EQ(master.monoMonitorToggle().getButtonText(), "MONO");
    tick();
    EXPECT_TRUE(channel.monoMaster.load()) << "the engine takes it at the next tick";
    EXPECT_EQ(juce::JSON::toString(mixer.model().channelRecord((int) ChannelType::master, 1)), recordBefore)
        << "projects and presets stay as they were";

    // At rest nothing is handed over again: a mark in the engine's channel survives.
    channel.setMonoMaster(false);
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_FALSE(channel.monoMaster.load());

    master.monoMonitorToggle().setToggleState(false, juce::sendNotificationSync);
    EXPECT_FALSE(mixer.model().shownValues(master).monoMonitor);
    channel.setMonoMaster(true);
    tick();
    EXPECT_FALSE(channel.monoMaster.load()) << "switched off, the engine follows at the next tick";
}

TEST(ChannelStripHandOver, TheModelsSwitchesAreSetInTheModelAndTheButtonsAndActionTargetsFollow)
{
    struct Case
    {
        const char* what;
        std::function<bool(MixerStrips&, bool on)> set;
        std::function<bool(const ChannelSettings&)> held;
        std::function<juce::Button&(ChannelStrip&)> button;
        std::function<bool(AudioEngine::Channel&)> played;
    };
    const Case cases[] = {
        {"polarity", [](MixerStrips& m, bool on) { return m.model().setChannelPhase(audio, 1, on); },
         [](const ChannelSettings& s) { return s.phase; },
         [](ChannelStrip& s) -> juce::Button& { return s.phaseButton(); },
         [](AudioEngine::Channel& c) { return c.polarity.load(); }},
        {"bypass of insert slot 1",
         [](MixerStrips& m, bool on) { return m.model().setChannelInsertBypass(audio, 1, 0, on); },
         [](const ChannelSettings& s) { return s.insertBypassed[0]; },
         [](ChannelStrip& s) -> juce::Button& { return s.bypassButton(0); },
         [](AudioEngine::Channel& c) { return c.insertBypassed[0].load(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Desk d;
        MixerModel::InsertChoice gain;
        gain.id = EffectTypeId::utility;
        for (const int number : {1, 2})
            ASSERT_TRUE(d.mixer.model().setChannelInsert(audio, number, 0, gain));
        d.one.setSelected(true);
        d.two.setSelected(true);
        d.tick();

        for (const bool on : {true, true, false})
        {
            SCOPED_TRACE(on ? "on" : "off");
            ASSERT_TRUE(c.set(d.mixer, on));
            for (auto* strip : {&d.one, &d.two})
            {
                SCOPED_TRACE(strip->getNumber());
                EXPECT_EQ(c.held(d.mixer.model().shownValues(*strip).settings), on) << "the model holds it";
                EXPECT_EQ(c.button(*strip).getToggleState(), on) << "the button follows the model";
            }
            EXPECT_EQ(c.held(*d.mixer.model().channelSettings(audio, 1)), on)
                << "a wanted state, not a toggle";
            EXPECT_FALSE(c.held(d.mixer.model().shownValues(d.three).settings))
                << "an unselected strip stays";
            d.tick();
            EXPECT_EQ(c.played(d.one.engineChannel()), on) << "the engine plays it at the next tick";
        }
    }
}

TEST(ChannelStripHandOver, AWantedSwitchStateIsComparedWithTheModelsNotWithTheButtons)
{
    // The model holds the channel's polarity inverted before any button shows it, as an operation's
    // write stands until its view follows.
    Desk d;
    d.mixer.model().editShownValues(d.one).settings.phase = true;
    d.mixer.model().viewRecordEdited(d.one);
    d.one.remoteSetToggle("inv", false);
    EXPECT_FALSE(d.mixer.model().channelSettings(audio, 1)->phase) << "the wanted state is the model's";
    EXPECT_FALSE(d.one.phaseButton().getToggleState());
    d.one.remoteSetToggle("inv", true);
    EXPECT_TRUE(d.mixer.model().channelSettings(audio, 1)->phase);
    EXPECT_TRUE(d.one.phaseButton().getToggleState());
}

TEST(ChannelStripHandOver, EachStripShowsTheMetersAndEffectsOfTheRunningChannelTheModelHoldsForIt)
{
    MixerStrips mixer;
    auto& model = mixer.model();
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "held")));
    ASSERT_TRUE(model.chooseChannelInsert(audio, 2, 0, EffectTypeId::testTone));
    auto* held = model.findChannel(audio, 2);
    ASSERT_NE(held, nullptr);
    const auto* heldEffect = held->insertEffects()[0].get();
    ASSERT_NE(heldEffect, nullptr);

    // Every meter point of a record at one peak, so the test holds whichever point the strip shows.
    const auto peakEveryPoint = [](AudioEngine::Channel& c, float peak)
    {
        for (auto* p : {&c.inPeakLeft, &c.inPeakRight, &c.postPeakLeft, &c.postPeakRight, &c.outPeakLeft,
                        &c.outPeakRight})
            p->store(peak);
    };
    const auto expectMeter = [](ChannelStrip& strip, float db)
    {
        strip.periodicUpdate();
        EXPECT_NEAR(strip.displayedLevel(0), db, 0.05f);
        EXPECT_NEAR(strip.displayedLevel(1), db, 0.05f);
    };

    auto going = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 2);
    EXPECT_EQ(&going->runningChannel(), held) << "the strip plays the channel the model held alone";
    EXPECT_EQ(going->insertEffect(0), heldEffect) << "with the effect made for it";

    // A second strip of the channel, as while the first is on its way out, plays a channel of its own.
    ChannelStrip coming(mixer, ChannelType::audio, 2);
    ASSERT_NE(&coming.runningChannel(), held);
    EXPECT_EQ(going->insertEffect(0), heldEffect) << "the first strip keeps its own effects";
    EXPECT_EQ(model.channelOf(coming), &coming.runningChannel());
    EXPECT_EQ(model.channelOf(*going), held);
    peakEveryPoint(held->engineChannel(), 0.5f);
    peakEveryPoint(coming.engineChannel(), 0.125f);
    expectMeter(*going, -6.02f);
    expectMeter(coming, -18.06f);

    // Gone, the first strip's channel is the model's again; the second keeps showing its own.
    going.reset();
    EXPECT_EQ(model.findChannel(audio, 2), &coming.runningChannel());
    peakEveryPoint(coming.engineChannel(), 0.25f);
    expectMeter(coming, -12.04f);
}

TEST(ChannelStripHandOver, ASecondStripOfAChannelShowsTheModelsEffectsAndMakesNoneOfItsOwn)
{
    MixerStrips mixer;
    StripMixer mix{mixer};
    auto& model = mixer.model();
    ChannelStrip first(mixer, ChannelType::audio, 1);
    first.applySettings(StripMixer::onPairOne());
    // A second strip of the channel, as while the first is on its way out, on the same input.
    ChannelStrip second(mixer, ChannelType::audio, 1);
    second.applySettings(StripMixer::onPairOne());
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, 9600, 0.25f);
    const auto levelDb = [&]
    {
        mix.tick({&first, &second});
        const auto out = mix.rig.render({tone, tone}, 9600);
        return Signals::db(Signals::amplitudeAt(out[0], 750.0, mix.rig.sampleRate, 4800, 4800) / 0.25);
    };
    const double bothDry = levelDb();
    const auto placedIn = [&](const InsertEffect* effect)
    {
        int count = 0;
        for (auto* channel : mix.rig.engine.getChannels())
            for (const auto& slot : channel->inserts)
                count += slot.load() == effect ? 1 : 0;
        return count;
    };
    const auto expectOwnSlotsEmpty = [&](const char* when)
    {
        for (const auto& own : second.runningChannel().insertEffects())
            EXPECT_EQ(own, nullptr) << when << ": the second strip holds no effect of its own";
    };
    const auto expectShownOnBoth = [&](int slot, int id, const char* when)
    {
        EXPECT_EQ(first.insertBox(slot).getSelectedId(), id) << when;
        EXPECT_EQ(second.insertBox(slot).getSelectedId(), id) << when;
        EXPECT_EQ(second.insertId(slot), id) << when;
        EXPECT_EQ(second.insertEffect(slot), first.insertEffect(slot)) << when;
    };

    // Chosen through the second strip: the model's running channel plays it, once.
    StripMixer::chooseFromMenu(second, 0, EffectTypeId::utility);
    auto* gain = first.insertEffect(0);
    ASSERT_NE(gain, nullptr) << "the running channel of the channel takes the choice";
    EXPECT_EQ(gain->typeId(), EffectTypeId::utility);
    ASSERT_TRUE(model.setChannelInsertParam(audio, 1, 0, Utility::gain, -12.0));
    expectShownOnBoth(0, EffectTypeId::utility, "chosen");
    expectOwnSlotsEmpty("chosen");
    EXPECT_EQ(placedIn(gain), 1) << "one effect in one engine record";
    // The first channel at -12 dB, the second dry: 20 log10(1 + 1/4) over two dry channels.
    EXPECT_NEAR(levelDb() - bothDry, 20.0 * std::log10(1.25 / 2.0), 0.1) << "heard once";

    // Chosen elsewhere (the phone, a learned control), then moved and removed through the second strip.
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 1, EffectTypeId::delay));
    auto* delay = first.insertEffect(1);
    ASSERT_NE(delay, nullptr);
    expectShownOnBoth(1, EffectTypeId::delay, "chosen elsewhere");
    second.moveInsertWithin(1, 0);
    EXPECT_EQ(first.insertEffect(0), delay);
    EXPECT_EQ(first.insertEffect(1), gain) << "moved whole";
    expectShownOnBoth(0, EffectTypeId::delay, "moved");
    expectShownOnBoth(1, EffectTypeId::utility, "moved");
    expectOwnSlotsEmpty("moved");
    second.removeInsertAndShift(0);
    EXPECT_EQ(first.insertEffect(0), gain);
    EXPECT_EQ(first.insertEffect(1), nullptr);
    expectShownOnBoth(0, EffectTypeId::utility, "removed");
    expectShownOnBoth(1, 1, "removed");
    expectOwnSlotsEmpty("removed");
    EXPECT_NEAR(levelDb() - bothDry, 20.0 * std::log10(1.25 / 2.0), 0.1);
}
