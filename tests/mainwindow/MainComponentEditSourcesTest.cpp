// Changes that come from elsewhere than the strip's own controls, on the real main window: a controller
// learned onto a fader or an insert's parameter, its message taken in at the MIDI router's entry as the
// framework's MIDI thread hands it over (this machine has no MIDI hardware), and a scene recall. Each
// shows in the strip, in the engine's channel and in the undo history, which takes it back.
#include <gtest/gtest.h>

#include "effects/framework/EffectTypes.h"
#include "effects/dynamics-eq/Utility.h"
#include "effects/framework/InsertEffect.h"
#include "mainwindow/MainComponent.h"
#include "mixer/MixerHistory.h"
#include "setup/FaderMidi.h"
#include "setup/MidiRouter.h"
#include "strip/ChannelStrip.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"

#include <cmath>
#include <functional>

namespace
{
/** The main window with its undo history on a hand-driven clock and a Utility on audio channel 1. */
struct SourcesRig : MainWindowRig
{
    SourcesRig()
    {
        auto& history = main->getMixerHistory();
        history.clock.millis = [this] { return now; };
        history.clock.preciseMillis = [this] { return (double) now; };
        auto settings = strip()->captureSettings();
        settings.insertId[0] = EffectTypeId::utility;
        strip()->applySettings(settings);
        main->reconcileMidiInputs();
        main->resetMixerHistory();
        checkFor(MixerHistory::settleWindowMs + 100);
    }

    /** The strip of audio channel 1 as it is now: a scene recall makes it anew. */
    ChannelStrip* strip() const { return main->findStrip(ChannelType::audio, 1); }

    /** The window's checks, ten a second, for that long. */
    void checkFor(juce::uint32 ms)
    {
        for (const auto end = now + ms; now < end;)
        {
            now += 100;
            main->checkMixerChanges();
        }
    }

    /** A controller message through the program's MIDI entry, then the window's learn step. */
    void controller(int number, int value)
    {
        main->getMidiRouter().dispatch("port-a", juce::MidiMessage::controllerEvent(1, number, value));
        main->pollLearnedMidi();
    }

    juce::uint32 now = 50'000;
};

float gainOf(const InsertEffect* effect)
{
    return effect != nullptr ? effect->getParam(Utility::gain) : std::nanf("");
}
} // namespace

TEST(MainComponentEditSources, ALearnedControllerAndASceneRecallShowInTheStripTheEngineAndUndo)
{
    struct Case
    {
        const char* name;
        /** Makes the change; the strip reads as `changed` afterwards. */
        std::function<void(SourcesRig&)> change;
        /** What the strip and the engine's channel show: the changed value, or the one from before. */
        std::function<bool(ChannelStrip&)> changedOnStrip;
        std::function<bool(AudioEngine::Channel&)> changedInEngine;
    };
    const auto faderAt = [](double db) { return (float) juce::Decibels::decibelsToGain(db); };
    const Case cases[] = {
        {"a learned fader",
         [](SourcesRig& r)
         {
             r.main->pollLearnedMidi(); // what the controllers sent before counts as seen
             FaderMidi::setMidiCode(r.main->commandRegistry(), r.strip()->learnTargetId("fader"), 7);
             r.controller(7, 20);
         },
         [](ChannelStrip& s) { return s.faderLevelDb() < -10.0; },
         [&](AudioEngine::Channel& c) { return c.faderGain.load() < faderAt(-10.0); }},
        {"a learned insert parameter",
         [](SourcesRig& r)
         {
             r.main->pollLearnedMidi();
             FaderMidi::setMidiCode(r.main->commandRegistry(), r.strip()->learnTargetId("fx0/Gain"), 8);
             r.controller(8, 32); // 32 of 127 over the gain's -24..24 dB: about -12 dB
         },
         [](ChannelStrip& s) { return gainOf(s.insertEffect(0)) < -10.0f; },
         [](AudioEngine::Channel& c) { return gainOf(c.inserts[0].load()) < -10.0f; }},
        {"a scene recall",
         [](SourcesRig& r)
         {
             const auto before = r.main->getMixerState(true);
             auto settings = r.strip()->captureSettings();
             settings.fader = -20.0;
             r.strip()->applySettings(settings);
             const auto louder = r.main->getMixerState(true);
             settings.fader = 0.0;
             r.strip()->applySettings(settings);
             r.main->setScenes({{"Verse", before}, {"Quiet", louder}}, 0);
             r.main->resetMixerHistory();
             r.checkFor(MixerHistory::settleWindowMs + 100);
             r.main->recallScene(1);
         },
         [](ChannelStrip& s) { return s.faderLevelDb() == -20.0; },
         [&](AudioEngine::Channel& c) { return std::abs(c.faderGain.load() - faderAt(-20.0)) < 1e-4f; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SourcesRig r;
        ASSERT_NE(r.strip(), nullptr);
        ASSERT_FALSE(c.changedOnStrip(*r.strip())) << "the strip starts plain";
        ASSERT_TRUE(pumpMessagesUntil([&] { return !c.changedInEngine(r.strip()->engineChannel()); }, 5000));

        c.change(r);
        ASSERT_TRUE(
            pumpMessagesUntil([&] { return r.strip() != nullptr && c.changedOnStrip(*r.strip()); }, 5000))
            << "the strip shows the change";
        EXPECT_TRUE(pumpMessagesUntil([&] { return c.changedInEngine(r.strip()->engineChannel()); }, 5000))
            << "the engine's channel plays it";

        r.checkFor(1000);
        ASSERT_TRUE(r.main->canUndoMixer()) << "the change is a step of the undo history";
        r.main->undoMixer();
        ASSERT_TRUE(
            pumpMessagesUntil([&] { return r.strip() != nullptr && !c.changedOnStrip(*r.strip()); }, 5000))
            << "undo takes it back on the strip";
        EXPECT_TRUE(pumpMessagesUntil([&] { return !c.changedInEngine(r.strip()->engineChannel()); }, 5000))
            << "and in the engine";
    }
}
