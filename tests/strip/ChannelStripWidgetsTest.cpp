#include <gtest/gtest.h>

#include <functional>

#include "app/SmoothViewport.h"
#include "setup/FaderMidi.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripListeners.h"
#include "strip/StripMeter.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/PeerMouse.h"
#include "support/ScreenReaderRunning.h"
#include "support/X11Support.h"

using Toggle = ChannelStrip::Toggle;

namespace
{
const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);

/** The mixer area as a window on the display: strips side by side, 60 px wide, each with its round
    toggles placed at the top. It counts the wheel events that reach it. */
struct StripRow : juce::Component
{
    MixerStrips& mixer;
    explicit StripRow(MixerStrips& model, int count) : mixer(model)
    {
        X11Support::tolerateXErrors();
        setBounds(50, 50, 60 * count + 40, 400);
        for (int i = 0; i < count; ++i)
        {
            auto strip = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, i + 1);
            strip->setBounds(60 * i, 0, 60, 400);
            for (int t = 0; t < 4; ++t)
                strip->toggle((Toggle) t).setBounds(4 + 13 * t, 4, 13, 13);
            strip->highPassKnob().setBounds(10, 100, 40, 40);
            strip->panKnob().setBounds(10, 150, 40, 40);
            strip->addAndMakeVisible(strip->panKnob());
            addAndMakeVisible(*strip);
            strips.push_back(std::move(strip));
        }
        addToDesktop(0);
        setVisible(true);
        // The mixer window holds the keyboard focus, as it does for a user; a click on a strip control
        // does not hand it over (there is no window manager here to do it either).
        setWantsKeyboardFocus(true);
        pumpMessagesUntil(
            [this]
            {
                if (!hasKeyboardFocus(false))
                    grabKeyboardFocus();
                return hasKeyboardFocus(false) && getPeer() != nullptr && getPeer()->isFocused();
            });
    }

    ~StripRow() override
    {
        mixer.model().deselectAll();
        strips.clear();
    }

    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelEvents; }

    ChannelStrip& operator[](int i) { return *strips[(size_t) i]; }

    EngineRig engine;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
    int wheelEvents = 0;
};

juce::MouseWheelDetails wheel(float dx, float dy)
{
    juce::MouseWheelDetails w{};
    w.deltaX = dx;
    w.deltaY = dy;
    w.isSmooth = true;
    return w;
}

juce::Component* topModal()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent(0);
}
} // namespace

TEST(ChannelStripToggles, ASweepAcrossTheRowSetsTheSameToggleOfEveryStripItPasses)
{
    MixerStrips mixer;
    StripRow row(mixer, 4);
    auto& m = row[0].toggle(Toggle::mute);
    m.mouseDown(mouseEventOn(m, {6.0f, 6.0f}, left));
    m.mouseDrag(mouseEventOn(m, {12.0f, 6.0f}, left));
    EXPECT_FALSE(m.getToggleState()) << "6 px is not yet a sweep";
    m.mouseDrag(mouseEventOn(m, {13.0f, 6.0f}, left));
    EXPECT_TRUE(m.getToggleState()) << "the first strip is muted once the pointer moved more than 6 px";
    for (int i = 1; i < 4; ++i)
    {
        // Any height: only the horizontal position counts.
        m.mouseDrag(mouseEventOn(m, {6.0f + 60.0f * (float) i, 250.0f}, left));
        EXPECT_TRUE(row[i].toggle(Toggle::mute).getToggleState()) << i;
    }
    m.mouseUp(mouseEventOn(m, {186.0f, 250.0f}, left));
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(row[i].toggle(Toggle::mute).getToggleState()) << i;
        EXPECT_FALSE(row[i].toggle(Toggle::solo).getToggleState()) << i;
        row[i].mixerModel().publishChannels();
        row[i].periodicUpdate();
        EXPECT_TRUE(row[i].engineChannel().mute.load()) << i;
    }

    // A strip that is not showing is passed over; a right-button drag paints nothing.
    row[2].setVisible(false);
    auto& s = row[0].toggle(Toggle::solo);
    s.mouseDown(mouseEventOn(s, {6.0f, 6.0f}, left));
    for (float x : {20.0f, 80.0f, 140.0f, 200.0f})
        s.mouseDrag(mouseEventOn(s, {x, 6.0f}, left));
    s.mouseUp(mouseEventOn(s, {200.0f, 6.0f}, left));
    const bool soloed[] = {true, true, false, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(row[i].toggle(Toggle::solo).getToggleState(), soloed[i]) << i;
    auto& r = row[0].toggle(Toggle::arm);
    r.mouseDown(mouseEventOn(r, {6.0f, 6.0f}, right));
    r.mouseDrag(mouseEventOn(r, {80.0f, 6.0f}, right));
    r.mouseUp(mouseEventOn(r, {80.0f, 6.0f}, right));
    EXPECT_FALSE(row[1].toggle(Toggle::arm).getToggleState());
}

// Guards against a switch the pointer turned on screen while the model kept the old state, and a button
// that goes on drawing a state the model no longer holds or never took.
TEST(ChannelStripToggles, ThePointersPressAndSweepAreTheModelsAndTheButtonsDrawWhatTheModelHolds)
{
    MixerStrips mixer;
    StripRow row(mixer, 3);
    // The strips' own layout, as the mixer shows them: the switches in their section, nothing over them.
    juce::Rectangle<int> band;
    for (int i = 0; i < 3; ++i)
    {
        row[i].resized();
        for (const auto which : {Toggle::mute, Toggle::solo})
        {
            auto& t = row[i].toggle(which);
            ASSERT_TRUE(t.isVisible()) << i;
            band = band.getUnion(row.getLocalArea(&t, t.getLocalBounds()));
        }
    }
    band = band.expanded(0, 12).withX(0).withRight(row[2].getRight());
    PeerMouse mouse(row);
    auto& model = mixer.model();
    const auto held = [&](int strip) { return *model.channelState((int) ChannelType::audio, strip + 1); };
    juce::Image shot;
    // The pixels of the switch drawn in its on colour, four times the size so its small circle counts,
    // with the pointer elsewhere so that none is highlighted.
    constexpr int scale = 4;
    const auto lit = [&](int strip, Toggle which)
    {
        mouse.move(row, {(float) row.getWidth() - 10.0f, 380.0f});
        auto& t = row[strip].toggle(which);
        shot = row.createComponentSnapshot(band, true, (float) scale);
        return countPixelsNear(shot, (row.getLocalArea(&t, t.getLocalBounds()) - band.getPosition()) * scale,
                               t.onColour, 6);
    };

    mouse.click(row[1].toggle(Toggle::mute), {6.5f, 6.5f}, left);
    EXPECT_TRUE(held(1).mute) << "the pointer's press is the model's";
    EXPECT_FALSE(held(0).mute);
    EXPECT_FALSE(held(2).mute);
    EXPECT_GT(lit(1, Toggle::mute), 20 * scale * scale);
    EXPECT_EQ(lit(0, Toggle::mute), 0);

    // A sweep from the first strip's solo across the other two.
    auto& solo = row[0].toggle(Toggle::solo);
    mouse.press(solo, {6.5f, 6.5f}, left);
    for (const float x : {20.0f, 80.0f, 140.0f})
        mouse.drag(solo, {x, 6.5f}, left);
    mouse.release(solo, {140.0f, 6.5f});
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(held(i).solo) << "swept: " << i;
        EXPECT_GT(lit(i, Toggle::solo), 20 * scale * scale) << i;
    }
    saveArtefact(shot, "strip/switches-pressed-and-swept");

    // Set quietly, the button says nothing to the model; the model's own change is what it draws.
    row[2].toggle(Toggle::mute).setToggleState(true, juce::dontSendNotification);
    EXPECT_FALSE(held(2).mute);
    ASSERT_TRUE(model.setChannelMute((int) ChannelType::audio, 2, false));
    EXPECT_EQ(lit(1, Toggle::mute), 0) << "the model's change reaches the button";
    ASSERT_TRUE(model.setChannelSolo((int) ChannelType::audio, 3, false));
    EXPECT_EQ(lit(2, Toggle::solo), 0);
    saveArtefact(shot, "strip/switches-from-the-model");
}

// Guards against a sweep that sets the buttons of the strips it passes and leaves it to their click
// handlers to write the model: each swept channel takes the state from the sweep itself, and its button
// shows the model's.
TEST(ChannelStripToggles, ASweepWritesTheModelOfEverySweptChannelAndTheirButtonsShowIt)
{
    MixerStrips mixer;
    StripRow row(mixer, 3);
    auto& model = mixer.model();
    for (int i = 1; i < 3; ++i)
        row[i].toggle(Toggle::arm).onClick = nullptr;
    auto& arm = row[0].toggle(Toggle::arm);
    arm.mouseDown(mouseEventOn(arm, {6.0f, 6.0f}, left));
    for (const float x : {20.0f, 80.0f, 140.0f})
        arm.mouseDrag(mouseEventOn(arm, {x, 6.0f}, left));
    arm.mouseUp(mouseEventOn(arm, {140.0f, 6.0f}, left));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(model.channelState((int) ChannelType::audio, i + 1)->arm) << i;
        EXPECT_TRUE(row[i].toggle(Toggle::arm).getToggleState()) << i;
    }
}

TEST(ChannelStripToggles, AltClickSolosOnlyThisChannelAndControlClickEveryOtherOne)
{
    MixerStrips mixer;
    StripRow row(mixer, 3);
    ScreenReaderRunning reader;
    reader.listensTo(row);
    row[1].setName("Vox");
    auto& solo = row[1].toggle(Toggle::solo);
    auto clickWith = [&](juce::ModifierKeys::Flags flag)
    {
        const auto mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | flag);
        solo.mouseDown(mouseEventOn(solo, {6.0f, 6.0f}, mods));
        solo.mouseUp(mouseEventOn(solo, {6.0f, 6.0f}, mods));
    };
    // Soloed by a record shown (as an undo or a scene shows one), which says nothing.
    auto soloed = row[0].toChannelVar().clone();
    soloed.getDynamicObject()->setProperty("solo", true);
    row[0].applyChannelVar(soloed);
    clickWith(juce::ModifierKeys::altModifier);
    EXPECT_EQ(std::vector<bool>({row[0].toggle(Toggle::solo).getToggleState(), solo.getToggleState(),
                                 row[2].toggle(Toggle::solo).getToggleState()}),
              std::vector<bool>({false, true, false}));
    clickWith(juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(std::vector<bool>({row[0].toggle(Toggle::solo).getToggleState(), solo.getToggleState(),
                                 row[2].toggle(Toggle::solo).getToggleState()}),
              std::vector<bool>({true, false, true}));
    EXPECT_EQ(solo.getTitle(), "Solo Vox");
    const auto spoken = reader.spokenTexts(2);
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], "Solo only on Vox");
    EXPECT_EQ(spoken[1], "Solo on every channel except Vox");

    // Solo safe has no exclusive form: Alt there is a plain toggle.
    auto& safe = row[1].toggle(Toggle::safe);
    EXPECT_FALSE(safe.onModifierClick);
    EXPECT_FALSE(safe.isVisible()) << "shown as the ring on S";
    safe.setToggleState(true, juce::sendNotificationSync);
    row[1].mixerModel().publishChannels();
    row[1].periodicUpdate();
    EXPECT_TRUE((bool) solo.getProperties()["safeMark"]);
    EXPECT_EQ(solo.getDescription(), "Solo Safe is on.");
    EXPECT_TRUE(row[1].engineChannel().soloSafe.load());
}

// Guards against a strip that keeps its own note of the safe mark and leaves the ring on S once Solo
// Safe is off again, or marks a strip whose safe was never on.
TEST(ChannelStripToggles, TheSafeMarkOnSoloComesAndGoesWithSoloSafe)
{
    MixerStrips model;
    ChannelStrip strip(model, ChannelType::audio, 1);
    auto& solo = strip.toggle(Toggle::solo);
    auto& safe = strip.toggle(Toggle::safe);
    strip.periodicUpdate();
    EXPECT_FALSE(solo.getProperties().contains("safeMark")) << "never on";
    for (const bool on : {true, false, true})
    {
        safe.setToggleState(on, juce::sendNotificationSync);
        strip.periodicUpdate();
        strip.periodicUpdate();
        EXPECT_EQ((bool) solo.getProperties()["safeMark"], on);
        EXPECT_EQ(solo.getDescription(), on ? "Solo Safe is on." : "");
    }
}

TEST(ChannelStripLearn, ARightClickOpensTheLearnMenuOfTheRegisteredControl)
{
    MixerStrips mixer;
    StripRow row(mixer, 1);
    PeerMouse mouse(row);
    auto& strip = row[0];
    FaderMidi::endLearn(mixer.commands());

    mouse.press(strip.highPassKnob(), {20.0f, 20.0f}, right);
    ASSERT_TRUE(pumpMessagesUntil([] { return topModal() != nullptr; }));
    mouse.release(strip.highPassKnob(), {20.0f, 20.0f});
    auto* menu = topModal();
    ASSERT_NE(menu, nullptr);
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return FaderMidi::learningTarget(mixer.commands()).isNotEmpty(); }));
    EXPECT_EQ(FaderMidi::learningTarget(mixer.commands()), strip.learnTargetId("hpf"));
    EXPECT_EQ(strip.learnTargetId("hpf"), "0:1/hpf");
    FaderMidi::endLearn(mixer.commands());
    ASSERT_TRUE(pumpMessagesUntil([] { return topModal() == nullptr; }));

    // A control inside a registered one opens the registered one's menu; an unregistered one none.
    juce::Component holder;
    juce::TextButton inner;
    holder.setBounds(0, 200, 60, 40);
    inner.setBounds(5, 5, 30, 30);
    holder.addAndMakeVisible(inner);
    strip.addAndMakeVisible(holder);
    strip.registerLearnTarget(holder, "send2");
    mouse.press(inner, {10.0f, 10.0f}, right);
    ASSERT_TRUE(pumpMessagesUntil([] { return topModal() != nullptr; }));
    mouse.release(inner, {10.0f, 10.0f});
    topModal()->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    topModal()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return FaderMidi::learningTarget(mixer.commands()).isNotEmpty(); }));
    EXPECT_EQ(FaderMidi::learningTarget(mixer.commands()), "0:1/send2");
    FaderMidi::endLearn(mixer.commands());
    ASSERT_TRUE(pumpMessagesUntil([] { return topModal() == nullptr; }));

    // The pan's own mode menu opens instead, and carries the pan's learn items.
    mouse.press(strip.panKnob(), {20.0f, 20.0f}, right);
    mouse.release(strip.panKnob(), {20.0f, 20.0f});
    ASSERT_TRUE(pumpMessagesUntil([] { return topModal() != nullptr; }));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(pumpMessagesUntil([] { return topModal() == nullptr; }));
    EXPECT_TRUE(FaderMidi::learningTarget(mixer.commands()).isEmpty())
        << "only one menu opened, and nothing chosen";
    strip.removeChildComponent(&holder);
}

TEST(ChannelStripSelection, APlainPressOnAControlSelectsItsStripAlone)
{
    MixerStrips mixer;
    StripRow row(mixer, 3);
    PeerMouse mouse(row);
    row[0].setSelected(true);
    mouse.click(row[1].panKnob(), {20.0f, 20.0f}, left);
    EXPECT_FALSE(row[0].isSelected());
    EXPECT_TRUE(row[1].isSelected());
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), &row[1]);

    // Shift or Control on a control, or a strip already selected among several, leave the selection
    // alone; a plain press on the strip's own painted background is the strip's own selection click.
    const auto shiftClick =
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    mouse.click(row[2].panKnob(), {20.0f, 20.0f}, shiftClick);
    EXPECT_FALSE(row[2].isSelected());
    row[2].setSelected(true);
    mouse.click(row[2].panKnob(), {20.0f, 20.0f}, left);
    EXPECT_TRUE(row[1].isSelected());
    EXPECT_TRUE(row[2].isSelected());
    mouse.click(row[0], {30.0f, 380.0f}, left);
    EXPECT_TRUE(row[0].isSelected());
    EXPECT_FALSE(row[1].isSelected());
    EXPECT_FALSE(row[2].isSelected());
}

// Guards against a filter turning live only at a tick that polls its knob, once the tick no longer does.
TEST(ChannelStripFilters, TheKnobsHoverFocusAndMoveMakeAFilterLiveAtOnceAndTheTickLetsItGo)
{
    MixerStrips mixer;
    StripRow row(mixer, 1);
    PeerMouse mouse(row);
    auto& strip = row[0];
    auto& knob = strip.highPassKnob();
    mouse.move(strip, {30.0f, 300.0f});
    strip.periodicUpdate();
    ASSERT_FALSE(strip.filterScLive(0));

    struct Way
    {
        const char* name;
        std::function<void()> start, end;
    };
    const Way ways[] = {
        {"the pointer over the knob",
         [&] {
             mouse.move(knob, {20.0f, 20.0f});
         },
         [&] {
             mouse.move(strip, {30.0f, 300.0f});
         }},
        {"the keyboard focus on the knob", [&] { knob.grabKeyboardFocus(); },
         [&] { row.grabKeyboardFocus(); }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        way.start();
        EXPECT_TRUE(strip.filterScLive(0)) << "live before any tick";
        EXPECT_FALSE(strip.filterScLive(1));
        strip.periodicUpdate();
        EXPECT_TRUE(strip.filterScLive(0)) << "and at the tick while it lasts";
        way.end();
        strip.periodicUpdate();
        EXPECT_FALSE(strip.filterScLive(0));
    }

    // A move holds the filter live for a while: the strip's own tick lets it go once the hold is over.
    knob.setValue(300.0, juce::sendNotificationSync);
    EXPECT_TRUE(strip.filterScLive(0));
    EXPECT_TRUE(pumpMessagesUntil(
        [&]
        {
            strip.periodicUpdate();
            return !strip.filterScLive(0);
        },
        10000));
}

TEST(ChannelStripFilters, TheStripKnowsWhileThePointerIsOverAFilterKnob)
{
    MixerStrips mixer;
    StripRow row(mixer, 1);
    PeerMouse mouse(row);
    auto& strip = row[0];
    mouse.move(strip, {30.0f, 300.0f});
    EXPECT_FALSE(strip.filterHovered(0));
    mouse.move(strip.highPassKnob(), {20.0f, 20.0f});
    EXPECT_TRUE(strip.filterHovered(0));
    EXPECT_FALSE(strip.filterHovered(1));
    mouse.move(strip, {30.0f, 300.0f});
    EXPECT_FALSE(strip.filterHovered(0));

    // The SC chip follows the filter's side-chain source.
    auto& chip = strip.scChip(1);
    EXPECT_EQ(chip.getTitle(), "LPF sidechain");
    ASSERT_TRUE(chip.isActive);
    EXPECT_FALSE(chip.isActive());
    ChannelStrip::FilterScSettings sc;
    sc.src = 101;
    strip.setFilterScSettings(1, sc, false);
    EXPECT_TRUE(chip.isActive());
    EXPECT_FALSE(strip.scChip(0).isActive());
}

TEST(ChannelStripWheel, VerticalWheelsScrollTheSlotsUnderThePointerAndTheRestGoesToTheArea)
{
    MixerStrips mixer;
    StripRow row(mixer, 1);
    auto& strip = row[0];
    strip.setElementBounds(ChannelStrip::insertElement, {0, 100, 60, 44});
    strip.setElementBounds(ChannelStrip::sendsElement, {0, 150, 60, 44});
    auto& inserts = strip.insertsViewport();
    auto& sends = strip.sendsViewport();
    inserts.setBounds(strip.elementBounds(ChannelStrip::insertElement));
    sends.setBounds(strip.elementBounds(ChannelStrip::sendsElement));
    inserts.getViewedComponent()->setSize(60, 88);
    sends.getViewedComponent()->setSize(60, 88);

    auto turn = [&](juce::Point<float> at, juce::MouseWheelDetails w)
    { strip.mouseWheelMove(mouseEventOn(strip, at, {}), w); };
    turn({30.0f, 120.0f}, wheel(0.0f, -0.05f));
    EXPECT_GT(inserts.getViewPositionY(), 0);
    EXPECT_EQ(sends.getViewPositionY(), 0);
    EXPECT_EQ(row.wheelEvents, 0);
    turn({30.0f, 170.0f}, wheel(0.0f, -0.05f));
    EXPECT_GT(sends.getViewPositionY(), 0);
    EXPECT_EQ(row.wheelEvents, 0);
    turn({30.0f, 300.0f}, wheel(0.0f, -0.05f));
    EXPECT_EQ(row.wheelEvents, 1);

    // Sideways goes to the area even over the slots.
    const int insertsAt = inserts.getViewPositionY();
    turn({30.0f, 120.0f}, wheel(-0.5f, 0.0f));
    EXPECT_EQ(row.wheelEvents, 2);
    EXPECT_EQ(inserts.getViewPositionY(), insertsAt);

    // Slots with nothing to scroll hand the wheel back; it goes on to the area, once.
    inserts.getViewedComponent()->setSize(60, 44);
    turn({30.0f, 120.0f}, wheel(0.0f, -0.05f));
    EXPECT_EQ(row.wheelEvents, 3);
}

TEST(ChannelStripOverlay, TheMeterOverlayLetsClicksThroughAndIsNotSeenByScreenReaders)
{
    MixerStrips mixer;
    EngineRig engine;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    bool self = true, children = true;
    strip.meterOverlay().getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
    EXPECT_FALSE(strip.meterOverlay().isAccessible());
    EXPECT_TRUE(strip.groupOrMasterType() == false);
    ChannelStrip group(mixer, ChannelType::group, 1), master(mixer, ChannelType::master, 2);
    EXPECT_TRUE(group.groupOrMasterType());
    EXPECT_TRUE(master.groupOrMasterType());
}
