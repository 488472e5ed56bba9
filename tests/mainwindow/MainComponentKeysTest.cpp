#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "player/ui/RecorderContent.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "setup/KeyCommands.h"
#include "support/SamplePadsProbe.h"
#include "support/Alerts.h"
#include "strip/ChannelStrip.h"
#include "strip/PresetModeWatcher.h"
#include "support/MixerSettingsFile.h"
#include "support/MouseEvents.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

namespace
{
class MainKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main = std::make_unique<SessionMain>();
        main->mixerModel().deselectAll();
    }
    void TearDown() override
    {
        FaderMidi::endLearn(main->commandRegistry());
        main->mixerModel().deselectAll();
        main.reset();
    }
    /** One message from the controller, as the MIDI input thread records it, then the timer's step. */
    void play(const juce::MidiMessage& message)
    {
        FaderMidi::midiActivity(main->commandRegistry()).record(message);
        main->pollLearnedMidi();
    }
    static juce::MidiMessage cc(int number, int value)
    {
        return juce::MidiMessage::controllerEvent(1, number, value);
    }

    TempHome home;
    std::unique_ptr<MainComponent> main;
};
} // namespace

TEST_F(MainKeys, LearnedControllersAndNotesActWhenTheyCrossIntoTheirOnState)
{
    FaderMidi::setMidiCode(main->commandRegistry(), "app/ducking", 20);
    FaderMidi::setMidiCode(main->commandRegistry(), "app/padStop", 128 + 60);
    auto& ducking = main->getEngine().effectSwitches().duckingEnabled;
    auto& stop = SamplePadsProbe::stopRequest(main->getEngine().samplePads());
    stop.store(false);

    struct Step
    {
        juce::MidiMessage message;
        bool duckingAfter, stopAfter;
    };
    const Step steps[] = {
        {cc(20, 70), false, false},                            // crosses 64: flips
        {cc(20, 90), false, false},                            // already on: nothing
        {cc(20, 20), false, false},                            // off: nothing
        {cc(20, 64), true, false},                             // crosses again
        {cc(21, 127), true, false},                            // another controller: nothing
        {juce::MidiMessage::noteOn(1, 60, 0.5f), true, true},  // note on
        {juce::MidiMessage::noteOn(1, 60, 0.8f), true, false}, // second on without an off: nothing
        {juce::MidiMessage::noteOff(1, 60), true, false},      // off
        {juce::MidiMessage::noteOn(1, 60, 0.8f), true, true},  // on after off
    };
    ASSERT_TRUE(ducking.load());
    int i = 0;
    for (const auto& step : steps)
    {
        stop.store(false);
        play(step.message);
        EXPECT_EQ(ducking.load(), step.duckingAfter) << "step " << i;
        EXPECT_EQ(stop.load(), step.stopAfter) << "step " << i;
        ++i;
    }
}

TEST_F(MainKeys, APadGainFollowsItsControllerOnEveryChange)
{
    FaderMidi::setMidiCode(main->commandRegistry(), "pads/gain5", 21);
    auto& pad = main->getEngine().samplePads().pad(5);
    play(cc(21, 127));
    EXPECT_FLOAT_EQ(pad.gainDb, 6.0f);
    play(cc(21, 0));
    EXPECT_FLOAT_EQ(pad.gainDb, -96.0f);
    play(cc(21, 100));
    EXPECT_NEAR(pad.gainDb, 100.0f / 127.0f * 102.0f - 96.0f, 1e-4);
    // Targets that name nothing do nothing.
    for (auto* target : {"pads/gain64", "pads/gainx", "pads", "app/nothing"})
        main->applyLearnedMidi(target, 127, true);
    EXPECT_NEAR(pad.gainDb, 100.0f / 127.0f * 102.0f - 96.0f, 1e-4);
}

TEST_F(MainKeys, SceneTargetsRecallOnlyScenesThatExist)
{
    main->setScenes({{"One", main->getMixerState(true), false}, {"Two", main->getMixerState(true), false}},
                    0);
    struct Case
    {
        const char* target;
        int activeAfter;
    };
    const Case cases[] = {{"app/scene2", 1},    {"app/scene3", 1},    {"app/scene1x", 1},
                          {"app/scene", 1},     {"app/sceneNext", 1}, {"app/scenePrev", 0},
                          {"app/scenePrev", 0}, {"app/scene2", 1}};
    for (const auto& c : cases)
    {
        main->applyLearnedMidi(c.target, 127, true);
        EXPECT_EQ(main->getActiveScene(), c.activeAfter) << c.target;
    }
    // Not pressed: an application action waits for the press.
    main->applyLearnedMidi("app/scene1", 127, false);
    EXPECT_EQ(main->getActiveScene(), 1);
}

TEST_F(MainKeys, MidiLearnTakesTheNextCodeWithoutFiringItAndIsKeptInTheSettings)
{
    play(cc(40, 100));
    FaderMidi::startLearn(main->commandRegistry(), "app/ducking", {});
    main->pollLearnedMidi();
    EXPECT_EQ(FaderMidi::learningTarget(main->commandRegistry()), "app/ducking");

    play(cc(41, 100));
    EXPECT_TRUE(FaderMidi::learningTarget(main->commandRegistry()).isEmpty());
    EXPECT_EQ(FaderMidi::midiMap(main->commandRegistry()).at("app/ducking"), 41);
    EXPECT_TRUE(main->getEngine().effectSwitches().duckingEnabled.load());
    EXPECT_EQ(MixerSettingsFile::saved(home, "faderCcMap"),
              juce::JSON::toString(FaderMidi::midiMapToVar(main->commandRegistry()), true));

    play(cc(41, 0));
    play(cc(41, 127));
    EXPECT_FALSE(main->getEngine().effectSwitches().duckingEnabled.load());

    // The next start reads the map back.
    main.reset();
    main = std::make_unique<SessionMain>();
    ASSERT_EQ(FaderMidi::midiMap(main->commandRegistry()).count("app/ducking"), 1u);
    EXPECT_EQ(FaderMidi::midiMap(main->commandRegistry()).at("app/ducking"), 41);
}

TEST_F(MainKeys, EditCommandsNeedASelection)
{
    EXPECT_FALSE(main->runKeyCommand("edit.delete"));
    EXPECT_FALSE(main->runKeyCommand("edit.deselect"));
    EXPECT_FALSE(main->runKeyCommand("no.such.command"));
    main->findStrip(ChannelType::audio, 2)->setSelected(true);
    EXPECT_TRUE(main->runKeyCommand("edit.deselect"));
    EXPECT_TRUE(main->mixerScreen().selectedStrips().empty());
    EXPECT_TRUE(main->runKeyCommand("scene.store"));
}

TEST(FaderMidiTargets, TogglesAreTheOnOffControls)
{
    // Every application action is one, tap tempo and the player's buttons too.
    for (auto* target : {"0:1/mute", "0:1/solo", "0:1/arm", "3:2/sendmute1", "0:1/bypass2", "app/scene12",
                         "app/ducking", "0:1/fx2/__bypass", "app/padStop", "app/tapTempo", "app/mediaPlay"})
        EXPECT_TRUE(FaderMidi::isToggleTarget(target)) << target;
    for (auto* target : {"0:1/fader", "0:1/gain", "0:1/send1", "0:1/fx2/threshold", "pads/gain3"})
        EXPECT_FALSE(FaderMidi::isToggleTarget(target)) << target;
}

TEST_F(MainKeys, PresetKeysStepTheSelectedStripsAndThePresetModeStrip)
{
    auto* a = main->findStrip(ChannelType::audio, 1);
    auto* b = main->findStrip(ChannelType::audio, 2);
    auto* c = main->findStrip(ChannelType::audio, 3);
    for (int i = 1; i <= 2; ++i)
    {
        ChannelStrip::Settings s;
        s.fader = -(double) i;
        a->applySettings(s);
        ASSERT_TRUE(a->savePresetFile("P" + juce::String(i)).wasOk());
    }
    for (auto* strip : {a, b, c})
    {
        strip->rebuildPresetList("Default");
        ASSERT_EQ(strip->presetBox().getNumItems(), 3);
    }
    auto shown = [](ChannelStrip* s) { return s->presetBox().getText(); };

    a->setSelected(true);
    b->setSelected(true);
    EXPECT_TRUE(main->runKeyCommand("mixer.presetNext"));
    EXPECT_EQ(shown(a), "P1");
    EXPECT_EQ(shown(b), "P1");
    EXPECT_EQ(shown(c), "Default") << "not selected";
    EXPECT_DOUBLE_EQ(b->captureSettings().fader, -1.0) << "the preset is loaded";
    EXPECT_TRUE(main->runKeyCommand("mixer.presetPrev"));
    EXPECT_TRUE(main->runKeyCommand("mixer.presetPrev"));
    EXPECT_EQ(shown(a), "P2") << "wraps to the last";

    // Preset mode: Left and Right step that strip's presets instead of moving the selection.
    main->mixerScreen().setPresetModeStrip(c);
    EXPECT_TRUE(main->runKeyCommand("mixer.next"));
    EXPECT_EQ(shown(c), "P1");
    EXPECT_TRUE(main->runKeyCommand("mixer.prev"));
    EXPECT_TRUE(main->runKeyCommand("mixer.prev"));
    EXPECT_EQ(shown(c), "P2");
    EXPECT_EQ(main->mixerScreen().selectedStrips(), (std::vector<ChannelStrip*>{a, b}));

    // A press in the preset row keeps the mode; one anywhere else ends it.
    auto* watcher = main->keyCommands().presetModeWatcher();
    ASSERT_NE(watcher, nullptr);
    const auto row = c->sectionRect(1);
    watcher->mouseDown(mouseEventOn(*c, row.getCentre().toFloat()));
    EXPECT_EQ(main->mixerScreen().presetModeStrip(), c);
    watcher->mouseDown(mouseEventOn(*c, c->sectionRect(9).getCentre().toFloat()));
    EXPECT_EQ(main->mixerScreen().presetModeStrip(), nullptr);
    EXPECT_TRUE(main->runKeyCommand("mixer.next"));
    EXPECT_EQ(shown(c), "P2") << "the keys move the selection again";
    EXPECT_NE(main->mixerScreen().selectedStrips(), (std::vector<ChannelStrip*>{a, b}));
}

// Guards against commands of the key list that the mixer window does not carry out (Space, Media, ...).
TEST_F(MainKeys, EveryCommandOfTheKeyListActs)
{
    X11Support::tolerateXErrors(); // the windows and pop-ups the commands open
    for (const auto& command : KeyCommands::allCommands())
    {
        // The file commands open file choosers, ask about unsaved changes or quit: their own tests run them.
        if (command.id.startsWith("file."))
            continue;
        // Bypass and send mute act on the inserts and sends the selected strips hold: their own tests
        // give them some.
        if (command.id.startsWith("channel.bypass") || command.id.startsWith("channel.sendMute"))
            continue;
        if (main->mixerScreen().selectedStrips().empty())
            for (auto* strip : main->mixerScreen().allStrips())
                if (strip->getType() == ChannelType::audio)
                {
                    strip->setSelected(true);
                    break;
                }
        EXPECT_TRUE(main->runKeyCommand(command.id)) << command.id;
    }
    Alerts::closeAll();
}

// Guards against a command of the key list or a learn target of the menus that no owner carries out:
// each reaches the owner registered for it in the window's registry.
TEST_F(MainKeys, EveryCommandOfTheKeyListAndEveryLearnTargetHasAnOwner)
{
    const auto& registry = main->commandRegistry();
    ASSERT_EQ(&main->mixerScreen().commands(), &registry) << "the strips' learn menus use it";
    for (const auto& command : KeyCommands::allCommands())
        EXPECT_TRUE(registry.hasCommand(command.id)) << command.id;

    auto targets = FaderMidi::applicationTargets();
    EXPECT_TRUE(targets.contains("app/mediaPlay"));
    targets.addArray({"app/scene1", "pads/gain5"});
    ASSERT_FALSE(main->mixerScreen().allStrips().empty());
    targets.add(main->mixerScreen().allStrips().front()->learnTargetId("fader"));
    for (const auto& target : targets)
        EXPECT_TRUE(registry.hasTarget(target)) << target;
    EXPECT_FALSE(registry.hasTarget("app/nothing")) << "a target no owner registered has none";
}

// Guards against one set of keys, learned controls and one running learn for every window: two windows
// side by side each keep their own, a learn started in one leaves the other's running, and one window
// that closes leaves the other working.
TEST_F(MainKeys, TwoWindowsSideBySideKeepTheirOwnKeysLearnedControlsAndLearn)
{
    auto second = std::make_unique<SessionMain>();
    auto& mine = main->commandRegistry();
    auto& theirs = second->commandRegistry();
    ASSERT_NE(&mine, &theirs);
    main->loadKeyCommands();
    second->loadKeyCommands();
    const juce::KeyPress f9(juce::KeyPress::F9Key);

    KeyCommands::setKey(mine, "scene.next", f9.getTextDescription());
    EXPECT_EQ(mine.commandForKey(f9), "scene.next");
    EXPECT_EQ(theirs.commandForKey(f9), "") << "a key set in one window";
    FaderMidi::setMidiCode(theirs, "app/ducking", 20);
    EXPECT_TRUE(FaderMidi::midiMap(mine).empty()) << "a code learned in the other window";

    const auto target = main->mixerScreen().allStrips().front()->learnTargetId("fader");
    const auto otherTarget = second->mixerScreen().allStrips().front()->learnTargetId("mute");
    std::vector<bool> told;
    FaderMidi::startLearn(mine, target, [&told](bool on) { told.push_back(on); });
    FaderMidi::startLearn(theirs, otherTarget, {});
    EXPECT_EQ(FaderMidi::learningTarget(mine), target) << "a learn in the other window does not end it";
    EXPECT_EQ(told, std::vector<bool>{true});
    theirs.midiActivity().record(juce::MidiMessage::controllerEvent(1, 30, 90));
    main->pollLearnedMidi();
    EXPECT_EQ(FaderMidi::learningTarget(mine), target) << "the other window's MIDI input";
    EXPECT_TRUE(FaderMidi::midiMap(mine).empty());

    second.reset();
    EXPECT_TRUE(main->keyPressed(juce::KeyPress('j')));
    EXPECT_TRUE(FaderMidi::learningTarget(mine).isEmpty());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    ASSERT_EQ(FaderMidi::keyMap(mine).count(target), 1u) << "the learn ran on with the other window closed";
    EXPECT_EQ(FaderMidi::keyMap(mine).at(target), juce::KeyPress('j').getTextDescription());
    EXPECT_EQ(mine.commandForKey(f9), "scene.next");
}

// Guards against a learned player control that the media player never hears: it reaches the player the
// window registered, with no Media window, and an open Media window's key follows it.
TEST_F(MainKeys, ALearnedMediaTargetActsOnThePlayerTheWindowRegistered)
{
    X11Support::tolerateXErrors(); // the Media window opened at the end
    auto* player = main->commandRegistry().media();
    ASSERT_NE(player, nullptr) << "the window registers its player";
    EXPECT_EQ(main->recorderContent(), nullptr);
    auto* model = main->getRightBar().getMedia().getModel();
    ASSERT_NE(model, nullptr);
    const bool loop = model->loop();
    FaderMidi::setMidiCode(main->commandRegistry(), "app/mediaLoop", 30);
    play(cc(30, 127));
    EXPECT_NE(model->loop(), loop) << "the learned control flipped the player's Loop";
    EXPECT_EQ(main->recorderContent(), nullptr) << "no Media window was made for it";
    main->showRecorder(false);
    auto* content = main->recorderContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->loopKey.getToggleState(), !loop);
    play(cc(30, 0));
    play(cc(30, 100));
    EXPECT_EQ(content->library.loop, loop) << "the next press flips it back";
    EXPECT_EQ(content->loopKey.getToggleState(), loop);
}

// Guards against Space in the mixer window missing the media player: the key's command reaches whatever
// player is registered.
TEST_F(MainKeys, SpaceInTheMixerWindowPlaysAndPausesTheRegisteredPlayer)
{
    struct CountingPlayer : CommandRegistry::Media
    {
        explicit CountingPlayer(int& n) : plays(n) {}
        void playPause() override { ++plays; }
        void stop() override {}
        void record() override {}
        void previousSong() override {}
        void nextSong() override {}
        void toggleLoop() override {}
        void toggleShuffle() override {}
        int& plays;
    };
    int plays = 0;
    main->commandRegistry().setMedia(std::make_unique<CountingPlayer>(plays));
    EXPECT_TRUE(main->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(main->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(main->recorderContent(), nullptr) << "no Media window was made for it";
}
