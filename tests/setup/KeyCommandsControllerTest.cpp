#include "setup/KeyCommandsController.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/A11yContextMenuKey.h"
#include "app/SettingsFile.h"
#include "docks/RetroTakes.h"
#include "docks/WindowSetCommands.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectSwitches.h"
#include "effects/dynamics-eq/Utility.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectWindow.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelSettingsEdit.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerUndoSteps.h"
#include "pads/SamplePads.h"
#include "projects/ProjectCommands.h"
#include "projects/SceneRecall.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "setup/KeyCommandsUi.h"
#include "setup/StripCommands.h"
#include "setup/TempoKeys.h"
#include "setup/ViewCommands.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "strip/PanKnob.h"
#include "strip/PresetModeWatcher.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "support/Alerts.h"
#include "support/ChannelRecord.h"
#include "support/LanguageScope.h"
#include "support/MixerEvents.h"
#include "support/MessagePump.h"
#include "support/SamplePadsProbe.h"
#include "support/ServicesWindow.h"
#include "support/TempFolder.h"
#include "support/X11Support.h"

namespace
{
/** The window side as a list of what it was asked to do, over three scenes with the second active. */
struct FakeFrame : KeyCommandsController::Frame,
                   MixerUndoSteps,
                   SceneRecall,
                   RetroTakes,
                   StripCommands,
                   TempoKeys,
                   ProjectCommands,
                   WindowSetCommands,
                   ViewCommands
{
    void noteMixerChange() override {}
    void recordMixerState(const juce::var&, const juce::String&) override {}
    void noteEditWithoutMouse() override { seen.push_back("no mouse"); }
    void resetMixerHistory() override {}
    bool runEditCommand(const juce::String&) override { return false; }
    bool runProjectCommand(const juce::String& id) override { return note("project " + id); }
    bool runViewCommand(const juce::String& id) override { return note("view " + id); }
    bool runWindowSetCommand(const juce::String& id) override { return note("windowset " + id); }
    bool runStripCommand(const juce::String& id) override { return note("strip " + id); }
    bool runChannelEditCommand(const juce::String& id) override { return note("channel edit " + id); }
    /** The views' owners, each noting what it was asked to show. */
    KeyCommandsController::Views views()
    {
        const auto show = [this](const char* name)
        { return [this, name] { note(juce::String("show ") + name); }; };
        return {show("meter strip"), show("meter pin"), show("channels list"), show("visualiser"),
                show("hardware"),    show("pads"),      show("recorder")};
    }
    void tapTempoNow() override { note("tap"); }
    void bumpTranspose(int semitones) override { note("transpose " + juce::String(semitones)); }
    void toggleRetroRecord() override { note("retro toggle"); }
    void retroSaveLast() override { note("retro save"); }
    int sceneCount() const noexcept override { return 3; }
    int getActiveScene() const noexcept override { return 1; }
    void recallScene(int index) override { note("recall " + juce::String(index)); }
    void keysDuckingChanged() override { note("ducking"); }
    void keysShowLearnState(const juce::String& text) override
    {
        learnState = text;
        ++learnStatesShown;
    }

    bool note(const juce::String& what)
    {
        seen.push_back(what);
        return true;
    }
    std::vector<juce::String> take() { return std::exchange(seen, {}); }

    TempFolder folder;
    SettingsFile settings{folder.file("settings.xml"), {}};
    juce::Component window;
    juce::TextButton duckingButton;
    std::vector<juce::String> seen;
    juce::String learnState;
    int learnStatesShown = 0;
};

class KeyCommandsControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mixer.useCommands(&registry);
        for (int i = 1; i <= 2; ++i)
            strips.push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::audio, i));
        controller.useViews(frame.views());
        controller.useViewCommands({&frame});
        controller.install();
    }
    void TearDown() override
    {
        controller.close();
        mixer.model().deselectAll();
        strips.clear();
        mixer.useCommands(nullptr);
    }

    CommandRegistry registry;
    MixerStrips mixer;
    SamplePads pads;
    EffectSwitches switches;
    FakeFrame frame;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
    KeyCommandsController controller{registry,
                                     mixer,
                                     pads,
                                     switches,
                                     {frame, frame, frame, frame, frame, frame, frame},
                                     frame.window,
                                     frame.settings,
                                     frame.duckingButton,
                                     frame};
};

using Seen = std::vector<juce::String>;
} // namespace

// Guards against a command that reaches the wrong owner, one that does not tell the undo history that a
// key made the edit, and one that claims an edit without the selection it needs.
TEST_F(KeyCommandsControllerTest, EachCommandReachesItsOwnerAsAnEditWithoutAMouse)
{
    struct Case
    {
        const char* id;
        bool selected, result;
        Seen seen;
    };
    const Case cases[] = {
        {"file.open", false, true, {"no mouse", "project file.open"}},
        {"scene.store", false, true, {"no mouse", "project scene.store"}},
        {"edit.undo", false, true, {"no mouse", "project edit.undo"}},
        {"edit.redo2", false, true, {"no mouse", "project edit.redo2"}},
        {"view.uiZoomReset", false, true, {"no mouse", "view view.uiZoomReset"}},
        {"edit.selectAll", false, true, {"no mouse", "view edit.selectAll"}},
        {"mixer.next", false, true, {"no mouse", "view mixer.next"}},
        {"mixer.focusWider", false, true, {"no mouse", "view mixer.focusWider"}},
        {"windowset.4", false, true, {"no mouse", "windowset windowset.4"}},
        {"channel.mute", true, true, {"no mouse", "strip channel.mute"}},
        {"master.mute", false, true, {"no mouse", "strip master.mute"}},
        {"window.meters", false, true, {"no mouse", "show meter strip"}},
        {"window.meterPin", false, true, {"no mouse", "show meter pin"}},
        {"view.channels", false, true, {"no mouse", "show channels list"}},
        {"window.visualiser", false, true, {"no mouse", "show visualiser"}},
        {"window.hardware", false, true, {"no mouse", "show hardware"}},
        {"window.pads", false, true, {"no mouse", "show pads"}},
        {"window.recorder", false, true, {"no mouse", "show recorder"}},
        {"tempo.tap", false, true, {"no mouse", "tap"}},
        {"media.retroToggle", false, true, {"no mouse", "retro toggle"}},
        {"media.retroSave", false, true, {"no mouse", "retro save"}},
        // The Edit menu's one path, which judges the selection itself.
        {"edit.copy", true, true, {"no mouse", "channel edit edit.copy"}},
        {"edit.cut", false, true, {"no mouse", "channel edit edit.cut"}},
        {"edit.paste", true, true, {"no mouse", "channel edit edit.paste"}},
        {"edit.delete", true, true, {"no mouse", "channel edit edit.delete"}},
        {"edit.deselect", false, true, {"no mouse", "channel edit edit.deselect"}},
        {"edit.group", true, true, {"no mouse", "channel edit edit.group"}},
        {"edit.ungroup", false, true, {"no mouse", "channel edit edit.ungroup"}},
        {"channel.moveInserts", true, false, {"no mouse"}}, // no strip is shown
        {"no.such.command", false, false, {"no mouse"}},
    };
    for (const auto& c : cases)
    {
        mixer.model().deselectAll();
        if (c.selected)
            strips[0]->setSelected(true);
        frame.take();
        EXPECT_EQ(controller.runKeyCommand(c.id), c.result) << c.id;
        EXPECT_EQ(frame.take(), c.seen) << c.id;
    }
}

// Guards against a view command that calls an owner it was never handed.
TEST_F(KeyCommandsControllerTest, AViewCommandWhoseOwnerWasNotHandedOverDoesNothing)
{
    auto views = frame.views();
    views.hardware = nullptr;
    controller.useViews(views);
    frame.take();
    EXPECT_TRUE(controller.runKeyCommand("window.hardware"));
    EXPECT_EQ(frame.take(), Seen({"no mouse"}));
    EXPECT_TRUE(controller.runKeyCommand("window.pads"));
    EXPECT_EQ(frame.take(), Seen({"no mouse", "show pads"}));
}

TEST_F(KeyCommandsControllerTest, TheKeyCommandsCommandOpensOneWindowOverTheFrame)
{
    X11Support::tolerateXErrors();
    frame.window.setBounds(100, 100, 900, 700);
    EXPECT_EQ(controller.keyCommandsWindow(), nullptr);
    EXPECT_TRUE(controller.runKeyCommand("window.keys"));
    auto* window = controller.keyCommandsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getBounds().getCentre(), frame.window.getBounds().getCentre());
    EXPECT_TRUE(controller.runKeyCommand("window.keys"));
    EXPECT_EQ(controller.keyCommandsWindow(), window) << "the open one comes to the front";
    controller.close();
    EXPECT_EQ(controller.keyCommandsWindow(), nullptr);
}

// Guards against an application target that acts on a release, on a scene outside the list or on a
// number that is not one, and against a target without a channel part that counts as an edit.
TEST_F(KeyCommandsControllerTest, ApplicationTargetsActOnAPressOnly)
{
    struct Case
    {
        const char* target;
        bool pressed;
        Seen seen;
    };
    const Case cases[] = {
        {"app/scenePrev", true, {"no mouse", "recall 0"}},
        {"app/sceneNext", true, {"no mouse", "recall 2"}},
        {"app/sceneNext", false, {"no mouse"}},
        {"app/scene3", true, {"no mouse", "recall 2"}},
        {"app/scene1", true, {"no mouse", "recall 0"}},
        {"app/scene4", true, {"no mouse"}},
        {"app/scene0", true, {"no mouse"}},
        {"app/scene2x", true, {"no mouse"}},
        {"app/scene", true, {"no mouse"}},
        {"app/tapTempo", true, {"no mouse", "tap"}},
        {"app/transposeUp", true, {"no mouse", "transpose 1"}},
        {"app/transposeDown", true, {"no mouse", "transpose -1"}},
        {"app/transposeDown", false, {"no mouse"}},
        {"app/nothing", true, {"no mouse"}},
        {"scene1", true, {}},
    };
    for (const auto& c : cases)
    {
        frame.take();
        controller.applyLearnedMidi(c.target, 127, c.pressed);
        EXPECT_EQ(frame.take(), c.seen) << c.target << (c.pressed ? " pressed" : " released");
    }

    ASSERT_TRUE(switches.duckingEnabled.load());
    controller.applyLearnedMidi("app/ducking", 127, true);
    EXPECT_FALSE(switches.duckingEnabled.load());
    EXPECT_EQ(frame.take(), (Seen{"no mouse", "ducking"}));
    controller.applyLearnedMidi("app/ducking", 0, false);
    EXPECT_FALSE(switches.duckingEnabled.load());

    auto& stop = SamplePadsProbe::stopRequest(pads);
    stop.store(false);
    controller.applyLearnedMidi("app/padStop", 127, true);
    EXPECT_TRUE(stop.load());
}

// Guards against "edit.disableGroup" on the selected strips alone: the group of a selected channel without
// a strip was left as it was.
TEST_F(KeyCommandsControllerTest, DisableGroupSwitchesTheGroupsOfEverySelectedChannelShownOrHeld)
{
    constexpr int audio = (int) ChannelType::audio;
    auto& model = mixer.model();
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 5, "held")));
    // Joined first: a group no channel belongs to is dropped as a channel joins another.
    model.setChannelsGroup({{audio, 1}}, 3);
    model.setChannelsGroup({{audio, 5}}, 4);
    model.addTrackGroup(3, "Keys");
    model.addTrackGroup(4, "Drums");
    ASSERT_NE(model.findTrackGroup(3), nullptr);
    ASSERT_NE(model.findTrackGroup(4), nullptr);
    const auto offs = [&model]
    {
        return juce::String(model.findTrackGroup(3)->disabled ? "off" : "on") + " " +
               (model.findTrackGroup(4)->disabled ? "off" : "on");
    };

    model.setSelected(audio, 5, true);
    EXPECT_TRUE(controller.runKeyCommand("edit.disableGroup"));
    EXPECT_EQ(offs(), "on off") << "the group of the selected channel without a strip";
    model.setSelected(audio, 1, true);
    EXPECT_TRUE(controller.runKeyCommand("edit.disableGroup"));
    EXPECT_EQ(offs(), "off off") << "one of them on: both off";
    EXPECT_TRUE(controller.runKeyCommand("edit.disableGroup"));
    EXPECT_EQ(offs(), "on on");
}

// Guards against a learned control of a channel without a strip that goes nowhere, and against one of a
// shown channel that spreads to the selection or misses its strip.
TEST_F(KeyCommandsControllerTest, ALearnedLevelPanOrFilterReachesItsChannelWithItsStripShownOrNot)
{
    constexpr int audio = (int) ChannelType::audio;
    auto& model = mixer.model();
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 5, "held")));
    for (const int n : {1, 2, 5})
        model.setSelected(audio, n, true);
    struct Case
    {
        const char* control;
        int value;
        std::function<double(const ChannelSettings&)> read;
        double expected;
    };
    const std::vector<Case> cases{
        {"pan", 127, [](const ChannelSettings& s) { return s.panValue; }, 100.0},
        {"gain", 0, [](const ChannelSettings& s) { return s.inputGain; }, -24.0},
        {"send2", 127, [](const ChannelSettings& s) { return s.sendLevel[2]; }, 12.0},
        {"hpf", 127, [](const ChannelSettings& s) { return s.hpf; }, 20000.0},
    };
    for (const int number : {5, 1})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.control) + " of audio " + juce::String(number));
            const auto other = *model.channelSettings(audio, 2);
            frame.take();
            controller.applyLearnedMidi("0:" + juce::String(number) + "/" + c.control, c.value, false);
            EXPECT_EQ(frame.take(), Seen{"no mouse"}) << "an edit of the user's";
            EXPECT_NEAR(c.read(*model.channelSettings(audio, number)), c.expected, 1e-9);
            EXPECT_EQ(*model.channelSettings(audio, 2), other) << "no spread";
        }
    EXPECT_EQ(strips[0]->panKnob().getPan(), 100.0) << "the strip shows its channel's";
    EXPECT_FLOAT_EQ(strips[0]->sendKnob(2).getValue(), 12.0f);

    // A channel the mixer does not have, and a key that names none.
    controller.applyLearnedMidi("0:9/pan", 0, false);
    controller.applyLearnedMidi("0:x/pan", 0, false);
    controller.applyLearnedMidi("0:/pan", 0, false);
    EXPECT_FALSE(model.channelSettings(audio, 9).has_value());
    EXPECT_EQ(model.channelSettings(audio, 5)->panValue, 100.0);
}

// Guards against a learned switch, send mute, bypass, side-chain amount or effect parameter, and a
// learned key's step, that reach a channel only through its strip (one without a strip took nothing),
// and against a shown channel's button pressed so that its callback writes the model.
TEST_F(KeyCommandsControllerTest, EveryLearnedKindReachesItsChannelWithItsStripShownOrNot)
{
    constexpr int audio = (int) ChannelType::audio;
    auto& model = mixer.model();
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 5, "held")));
    for (const int n : {1, 2, 5})
        ASSERT_TRUE(model.chooseChannelInsert(audio, n, 0, EffectTypeId::utility));
    // The shown strip's buttons that these controls once pressed, counted, still doing their work.
    auto& shown = *strips[0];
    int callbacks = 0;
    for (juce::Button* button :
         std::vector<juce::Button*>{&shown.toggle(ChannelStrip::Toggle::mute), &shown.phaseButton(),
                                    &shown.bypassButton(0), &shown.sendMuteButton(1)})
        button->onClick = [inner = button->onClick, &callbacks]
        {
            ++callbacks;
            if (inner)
                inner();
        };

    const auto param = [&model](int number, int index)
    { return (double) model.findChannel(audio, number)->insertEffects()[0]->getParam(index); };
    // A switch reaches the channel selected with it as a press of its button does; an effect's
    // parameter follows the strips' insert spread, which is not this test's.
    enum Spread
    {
        alone,
        selected,
        inserts
    };
    struct Case
    {
        const char* control;
        bool key; // a learned key's steps, else a MIDI value with its press
        int amount;
        bool press;
        std::function<double(int number)> read;
        double expected;
        Spread spreads;
    };
    const auto settings = [&model](auto field)
    { return [&model, field](int number) { return (double) field(*model.channelSettings(audio, number)); }; };
    const std::vector<Case> cases{
        {"mute", false, 127, true, [&model](int n) { return (double) model.channelState(audio, n)->mute; }, 1,
         selected},
        {"inv", false, 127, true, settings([](const ChannelSettings& s) { return s.phase; }), 1, selected},
        {"sendmute1", false, 127, true, settings([](const ChannelSettings& s) { return s.sendMuted[1]; }), 1,
         selected},
        {"bypass0", false, 127, true, settings([](const ChannelSettings& s) { return s.insertBypassed[0]; }),
         1, selected},
        {"fx0/__bypass", false, 127, true,
         settings([](const ChannelSettings& s) { return s.insertBypassed[0]; }), 0, selected},
        {"hpfsc", false, 127, false, settings([](const ChannelSettings& s) { return s.hpfSc.amount; }), 100,
         alone},
        {"fx0/Gain", false, 127, false, [&param](int n) { return param(n, Utility::gain); }, 24, inserts},
        {"fx0/Mono", false, 127, true, [&param](int n) { return param(n, Utility::mono); }, 1, inserts},
        {"fader", false, 0, false, settings([](const ChannelSettings& s) { return s.fader; }), -96, alone},
        {"fader", true, 0, false, settings([](const ChannelSettings& s) { return s.fader; }), 0, alone},
        {"fader", true, -1, false, settings([](const ChannelSettings& s) { return s.fader; }), -0.6, alone},
        {"pan", true, 1, false, settings([](const ChannelSettings& s) { return s.panValue; }), 4, alone},
        {"gain", true, -1, false, settings([](const ChannelSettings& s) { return s.inputGain; }), -1, alone},
        {"send1", true, 1, false, settings([](const ChannelSettings& s) { return s.sendLevel[1]; }), -95,
         alone},
        {"lpfsc", true, -1, false, settings([](const ChannelSettings& s) { return s.lpfSc.amount; }), -4,
         alone},
        {"hpf", true, 1, false, settings([](const ChannelSettings& s) { return s.hpf; }), 21, alone},
        {"hpf", true, 0, false, settings([](const ChannelSettings& s) { return s.hpf; }), 20, alone},
        {"fx0/Gain", true, 0, false, [&param](int n) { return param(n, Utility::gain); }, 0, inserts},
        {"fx0/Gain", true, -1, false, [&param](int n) { return param(n, Utility::gain); }, -1, inserts},
    };
    for (const int number : {5, 1})
    {
        model.deselectAll();
        model.setSelected(audio, number, true);
        model.setSelected(audio, 2, true);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.control) + (c.key ? " step " : " value ") + juce::String(c.amount) +
                         " of audio " + juce::String(number));
            const auto other = *model.channelSettings(audio, 2);
            const auto target = "0:" + juce::String(number) + "/" + c.control;
            if (c.key)
                controller.stepLearnedTarget(target, c.amount);
            else
                controller.applyLearnedMidi(target, c.amount, c.press);
            EXPECT_NEAR(c.read(number), c.expected, 1e-4);
            if (c.spreads == selected)
                EXPECT_NEAR(c.read(2), c.expected, 1e-4) << "as a press, to the selected channel";
            else if (c.spreads == alone)
                EXPECT_EQ(*model.channelSettings(audio, 2), other) << "no spread";
        }
    }
    EXPECT_EQ(callbacks, 0) << "the strip's buttons are only shown the model's state";
    EXPECT_TRUE(shown.toggle(ChannelStrip::Toggle::mute).getToggleState());
    EXPECT_TRUE(shown.phaseButton().getToggleState());
    EXPECT_TRUE(shown.sendMuteButton(1).getToggleState());
    EXPECT_FALSE(shown.bypassButton(0).getToggleState());

    // A held controller's repeat is no press; a switch takes no key step.
    controller.applyLearnedMidi("0:5/mute", 127, false);
    controller.stepLearnedTarget("0:5/mute", 1);
    EXPECT_TRUE(model.channelState(audio, 5)->mute);
}

// Guards against key commands on the selected channels that press the shown strips' controls and so
// never reach a channel held without a strip.
TEST_F(KeyCommandsControllerTest, EveryStripKeyCommandReachesTheSelectedChannelsWithStripsOrNot)
{
    constexpr int audio = (int) ChannelType::audio;
    auto& model = mixer.model();
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 5, "held")));
    for (const int n : {1, 2, 5})
    {
        ASSERT_TRUE(model.chooseChannelInsert(audio, n, 0, EffectTypeId::utility));
        ASSERT_TRUE(ChannelSettingsEdit::change(model, audio, n,
                                                [](ChannelSettings& s)
                                                {
                                                    s.sendId[0] = IoRouting::sendIdForBus(1);
                                                    s.sendLevel[0] = -10.0;
                                                }));
    }
    auto& shown = *strips[0];
    int callbacks = 0;
    for (juce::Button* button : std::vector<juce::Button*>{
             &shown.toggle(ChannelStrip::Toggle::mute), &shown.toggle(ChannelStrip::Toggle::solo),
             &shown.phaseButton(), &shown.bypassButton(0), &shown.sendMuteButton(0)})
        button->onClick = [inner = button->onClick, &callbacks]
        {
            ++callbacks;
            if (inner)
                inner();
        };

    const auto settings = [&model](auto field)
    { return [&model, field](int number) { return (double) field(*model.channelSettings(audio, number)); }; };
    const auto flipped = [](double was) { return 1.0 - was; };
    struct Case
    {
        const char* command;
        std::function<double(int number)> read;
        std::function<double(double was)> after;
    };
    const std::vector<Case> cases{
        {"mute", [&model](int n) { return (double) model.channelState(audio, n)->mute; }, flipped},
        {"solo", [&model](int n) { return (double) model.channelState(audio, n)->solo; }, flipped},
        {"phase", settings([](const ChannelSettings& s) { return s.phase; }), flipped},
        {"bypass1", settings([](const ChannelSettings& s) { return s.insertBypassed[0]; }), flipped},
        {"sendMute1", settings([](const ChannelSettings& s) { return s.sendMuted[0]; }), flipped},
        {"faderUp", settings([](const ChannelSettings& s) { return s.fader; }),
         [](double was) { return was + 1; }},
        {"faderDown", settings([](const ChannelSettings& s) { return s.fader; }),
         [](double was) { return was - 1; }},
        {"faderZero", settings([](const ChannelSettings& s) { return s.fader; }), [](double) { return 0.0; }},
        {"panRight", settings([](const ChannelSettings& s) { return s.panValue; }),
         [](double was) { return was + 5; }},
        {"panCentre", settings([](const ChannelSettings& s) { return s.panValue; }),
         [](double) { return 0.0; }},
        {"gainDown", settings([](const ChannelSettings& s) { return s.inputGain; }),
         [](double was) { return was - 1; }},
        {"sendUp1", settings([](const ChannelSettings& s) { return s.sendLevel[0]; }),
         [](double was) { return was + 1; }},
    };
    // The held channel first, then the shown one first: the first decides a switch's new state.
    for (const auto& order : std::vector<std::vector<int>>{{5, 1}, {1, 5}})
    {
        model.deselectAll();
        for (const int n : order)
            model.setSelected(audio, n, true);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(c.command) + ", audio " + juce::String(order[0]) + " first");
            const double held = c.read(5), showing = c.read(1);
            const auto unselected = *model.channelSettings(audio, 2);
            EXPECT_TRUE(
                ChannelStrip::runCommandOnChannels(mixer, model.selectedChannels(), c.command, shown));
            EXPECT_NEAR(c.read(5), c.after(held), 1e-4) << "the channel held without a strip";
            EXPECT_NEAR(c.read(1), c.after(showing), 1e-4) << "the shown channel";
            EXPECT_EQ(*model.channelSettings(audio, 2), unselected);
        }
    }
    EXPECT_EQ(callbacks, 0) << "the strip's controls are only shown the model's state";
    EXPECT_EQ(shown.toggle(ChannelStrip::Toggle::mute).getToggleState(), model.channelState(audio, 1)->mute);
    EXPECT_EQ(shown.bypassButton(0).getToggleState(), model.channelSettings(audio, 1)->insertBypassed[0]);
    EXPECT_EQ(shown.sendMuteButton(0).getToggleState(), model.channelSettings(audio, 1)->sendMuted[0]);
    EXPECT_FALSE(ChannelStrip::runCommandOnChannels(mixer, {}, "mute", shown)) << "nothing selected";
    EXPECT_FALSE(ChannelStrip::runCommandOnChannels(mixer, model.selectedChannels(), "bypass2", shown))
        << "the first channel's slot 2 is empty";
}

// Guards against the phone's insert bypass that reached the model as a press of the strip's button.
TEST_F(KeyCommandsControllerTest, ThePhonesBypassIsOneWriteOfTheModelAndNoPress)
{
    constexpr int audio = (int) ChannelType::audio;
    auto& model = mixer.model();
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 0, EffectTypeId::utility));
    auto& strip = *strips[0];
    int presses = 0;
    strip.bypassButton(0).onClick = [inner = strip.bypassButton(0).onClick, &presses]
    {
        ++presses;
        if (inner)
            inner();
    };
    MixerEvents events(model);
    strip.remoteSetToggle("bypass0", true);
    EXPECT_TRUE(model.channelSettings(audio, 1)->insertBypassed[0]);
    EXPECT_TRUE(strip.bypassButton(0).getToggleState());
    EXPECT_EQ(events.channelChanges, 1);
    EXPECT_EQ(presses, 0);
    strip.remoteSetToggle("bypass0", true);
    EXPECT_EQ(events.channelChanges, 1) << "a state held already is no change";
}

TEST_F(KeyCommandsControllerTest, PadGainTargetsFollowTheValueAndTheKeySteps)
{
    struct Case
    {
        const char* target;
        bool byKey;
        int amount; // the MIDI value, or the key steps
        float gainAfter;
    };
    const Case cases[] = {
        {"pads/gain5", false, 127, 6.0f},
        {"pads/gain5", false, 0, -96.0f},
        {"pads/gain5", true, 1, -95.0f},
        {"pads/gain5", true, 0, 0.0f}, // back to its default
        {"pads/gain5", true, 1, 1.0f},
        {"pads/gain5", true, -1, 0.0f},
        {"pads/gain64", false, 127, 0.0f},
        {"pads/gainx", false, 127, 0.0f},
        {"pads/gain", true, 1, 0.0f},
        {"pads/gain5", false, 127, 6.0f},
        {"pads/gain5", true, 1, 6.0f}, // at the top already
        {"pads/gain5", false, 64, 64.0f / 127.0f * 102.0f - 96.0f},
    };
    for (const auto& c : cases)
    {
        if (c.byKey)
            controller.stepLearnedTarget(c.target, c.amount);
        else
            controller.applyLearnedMidi(c.target, c.amount, false);
        EXPECT_NEAR(pads.pad(5).gainDb, c.gainAfter, 1e-4)
            << c.target << (c.byKey ? " steps " : " value ") << c.amount;
    }
}

// Guards against a pad key that plays again on every auto-repeat of a held key, and against one that
// never plays again once the keys went elsewhere. (The release of a key is read from the display: the
// held pad key tests on screen show it.)
TEST_F(KeyCommandsControllerTest, APadKeyPlaysItsPadOncePerPress)
{
    pads.setPadKey(7, 'Q');
    const juce::KeyPress q('q');
    auto& pending = SamplePadsProbe::pad(pads, 7).pendingVelocity;
    struct Step
    {
        const char* what;
        bool keysLeft;
        bool plays;
    };
    const Step steps[] = {
        {"the press", false, true},
        {"an auto-repeat of the held key", false, false},
        {"another auto-repeat", false, false},
        {"a press after the keys went to another window", true, true},
        {"its auto-repeat", false, false},
    };
    for (const auto& step : steps)
    {
        if (step.keysLeft)
            controller.keysLeftWindow();
        pending.store(0.0f);
        EXPECT_TRUE(controller.takeCommandKey(q)) << step.what;
        EXPECT_EQ(pending.load(), step.plays ? 1.0f : 0.0f) << step.what;
    }
    EXPECT_FALSE(controller.takeCommandKey(juce::KeyPress('#'))) << "a key without a command";
}

// Guards against a learn step that fires the learning event, forgets to show the learn, or leaves a
// learned code unsaved.
TEST_F(KeyCommandsControllerTest, TheLearnStepShowsTheLearnAndKeepsTheLearnedCodeInTheSettings)
{
    auto& activity = FaderMidi::midiActivity(registry);
    controller.pollLearnedMidi();
    EXPECT_EQ(frame.learnState, "CC");

    FaderMidi::startLearn(registry, "app/tapTempo", {});
    controller.pollLearnedMidi();
    EXPECT_EQ(frame.learnState, "LRN");
    frame.take();
    activity.record(juce::MidiMessage::controllerEvent(1, 41, 100));
    controller.pollLearnedMidi();
    EXPECT_TRUE(FaderMidi::learningTarget(registry).isEmpty());
    EXPECT_EQ(FaderMidi::midiMap(registry).at("app/tapTempo"), 41);
    EXPECT_EQ(frame.take(), Seen{}) << "the learning event fires nothing";
    EXPECT_EQ(frame.settings.get()->getValue("faderCcMap"),
              juce::JSON::toString(FaderMidi::midiMapToVar(registry), true));

    controller.pollLearnedMidi();
    EXPECT_EQ(frame.learnState, "CC");
    activity.record(juce::MidiMessage::controllerEvent(1, 41, 0));
    controller.pollLearnedMidi();
    EXPECT_EQ(frame.take(), (Seen{"no mouse"})) << "released";
    activity.record(juce::MidiMessage::controllerEvent(1, 41, 127));
    controller.pollLearnedMidi();
    EXPECT_EQ(frame.take(), (Seen{"no mouse", "tap"})) << "pressed";
}

// Guards against a learn step that hands the frame its mark at every tick, or that, handing it only on
// a change, misses a learn that starts or ends after a rest.
TEST_F(KeyCommandsControllerTest, TheLearnMarkIsHandedToTheFrameOnlyWhenTheLearnStartsOrEnds)
{
    auto& activity = FaderMidi::midiActivity(registry);
    controller.pollLearnedMidi();
    ASSERT_EQ(frame.learnState, "CC");
    const int shown = frame.learnStatesShown;
    for (int i = 0; i < 5; ++i)
        controller.pollLearnedMidi();
    EXPECT_EQ(frame.learnStatesShown, shown) << "a resting poll hands nothing over";

    FaderMidi::startLearn(registry, "app/tapTempo", {});
    controller.pollLearnedMidi();
    controller.pollLearnedMidi();
    EXPECT_EQ(frame.learnState, "LRN");
    EXPECT_EQ(frame.learnStatesShown, shown + 1);

    activity.record(juce::MidiMessage::controllerEvent(1, 41, 100));
    controller.pollLearnedMidi();
    controller.pollLearnedMidi();
    EXPECT_EQ(frame.learnState, "CC") << "the learn took its code";
    EXPECT_EQ(frame.learnStatesShown, shown + 2);

    {
        LanguageScope indonesian(1);
        controller.pollLearnedMidi();
        EXPECT_EQ(frame.learnStatesShown, shown + 3) << "shown again in the language of the interface";
    }
}

TEST_F(KeyCommandsControllerTest, ThePresetModeWatchStartsWithThePresetModeAndEndsWithTheController)
{
    auto* watcher = controller.presetModeWatcher();
    ASSERT_NE(watcher, nullptr);
    EXPECT_FALSE(watcher->isWatching());
    mixer.setPresetModeStrip(strips[1].get());
    EXPECT_TRUE(watcher->isWatching());
    mixer.setPresetModeStrip(nullptr);
    EXPECT_FALSE(watcher->isWatching());
    mixer.setPresetModeStrip(strips[0].get());
    controller.close();
    EXPECT_EQ(controller.presetModeWatcher(), nullptr);
    EXPECT_EQ(mixer.presetModeStrip(), nullptr);
}

// Guards against a learn step that, looking again only once something arrived, misses a move after a
// long rest or after a learn that ended without one.
TEST_F(KeyCommandsControllerTest, ALearnedControlMovedAfterRestFiresOnceAndRestFiresNothing)
{
    auto& activity = FaderMidi::midiActivity(registry);
    FaderMidi::setMidiCode(registry, "app/tapTempo", 41);
    const auto rest = [this]
    {
        for (int i = 0; i < 5; ++i)
            controller.pollLearnedMidi();
        return frame.take();
    };
    EXPECT_EQ(rest(), Seen{}) << "before anything arrived";

    activity.record(juce::MidiMessage::controllerEvent(1, 41, 127));
    controller.pollLearnedMidi();
    EXPECT_EQ(frame.take(), (Seen{"no mouse", "tap"})) << "pressed after the rest";
    EXPECT_EQ(rest(), Seen{}) << "after the press";

    FaderMidi::startLearn(registry, "app/tapTempo", {});
    controller.pollLearnedMidi();
    FaderMidi::cancelLearn(registry, false);
    EXPECT_EQ(rest(), Seen{}) << "after a learn that took nothing";
    activity.record(juce::MidiMessage::controllerEvent(1, 41, 0));
    controller.pollLearnedMidi();
    EXPECT_EQ(frame.take(), (Seen{"no mouse"})) << "released after that learn";
    activity.record(juce::MidiMessage::controllerEvent(1, 41, 127));
    controller.pollLearnedMidi();
    EXPECT_EQ(frame.take(), (Seen{"no mouse", "tap"})) << "pressed again";
}

// Guards against learn messages that name a target by its bare id while its strip stands in the mixer, an
// effect editor that finds no learn target for a parameter of an effect in a slot, and a registry left
// asking a controller that closed.
TEST_F(KeyCommandsControllerTest, TheRegistryNamesTargetsAfterTheStripsUntilTheControllerCloses)
{
    ASSERT_TRUE(registry.namesTargets());
    ASSERT_TRUE(registry.namesEffectTargets());
    strips[1]->setName("Lead Vox");
    struct Case
    {
        const char* id;
        const char* name;
    };
    const Case cases[] = {
        {"0:2/fader", "Lead Vox - fader"}, {"0:2/", "Lead Vox - "},
        {"0:9/fader", "0:9/fader"},        {"app", "app"},
        {"app/ducking", "app/ducking"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(registry.targetName(c.id), c.name) << c.id;
        EXPECT_EQ(controller.learnTargetName(c.id), c.name) << c.id;
    }

    strips[0]->setSlotEffect(2, createEffect(2));
    auto* effect = strips[0]->insertEffect(2);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(registry.effectTarget(effect, "Threshold"), "0:1/fx2/Threshold");
    const auto loose = createEffect(2);
    EXPECT_EQ(registry.effectTarget(loose.get(), "Threshold"), "");

    controller.close();
    EXPECT_FALSE(registry.namesTargets());
    EXPECT_FALSE(registry.namesEffectTargets());
    EXPECT_EQ(registry.targetName("0:2/fader"), "0:2/fader");
}

// Guards against a toolbar ducking button that flips nothing without the window wiring it, a click taken for
// an edit without a mouse, and a button left calling into a controller that closed.
TEST_F(KeyCommandsControllerTest, TheDuckingButtonFlipsTheSwitchUntilTheControllerCloses)
{
    ASSERT_TRUE(switches.duckingEnabled.load());
    for (const bool on : {false, true})
    {
        frame.take();
        frame.duckingButton.triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return switches.duckingEnabled.load() == on; })) << on;
        EXPECT_EQ(frame.take(), Seen{"ducking"}) << on;
    }

    controller.close();
    EXPECT_FALSE(frame.duckingButton.onClick) << "the button no longer reaches the controller";
}

// Guards against the context-menu key taking the key a learn waits for, in the controller's window or in an
// effect window opened from it: both reach the controller through the window's registry.
TEST_F(KeyCommandsControllerTest, TheContextMenuKeyLeavesAWaitingLearnItsKeyInItsWindowAndInAnEffectWindow)
{
    ServicesWindow window;
    WindowServices::Offers offers(window.registry);
    offers.add<A11y::ContextMenuKey::Claim>(controller);
    juce::Component strip;
    window.addChildComponent(strip);
    EffectWindow opened("Gate", nullptr, {}, {}, {}, &strip, nullptr, nullptr);
    const juce::KeyPress shiftF10(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);
    auto* claim = A11y::ContextMenuKey::claimFor(&window);
    ASSERT_EQ(claim, static_cast<A11y::ContextMenuKey::Claim*>(&controller));
    EXPECT_FALSE(claim->claimsKey(shiftF10));
    EXPECT_FALSE(opened.claimsKey(shiftF10));
    FaderMidi::startLearn(registry, "0:1/fader", {});
    EXPECT_TRUE(claim->claimsKey(shiftF10));
    EXPECT_TRUE(opened.claimsKey(shiftF10));
    FaderMidi::endLearn(registry);
    EXPECT_FALSE(opened.claimsKey(shiftF10));
}
