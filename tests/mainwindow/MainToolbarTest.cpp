// The toolbar on its own, without a main window: what the tempo, key-command and toolbar-group controllers
// tell it reaches its controls, and its controls stand in the window's content it is given.
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "app/UngroupedControls.h"
#include "effects/framework/EffectSwitches.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/ToolbarGroupsController.h"
#include "support/TestSettingsFile.h"

#include <functional>

namespace
{
double tapNow = 0.0;
double testTapClock()
{
    return tapNow;
}

/** The window's layout as the toolbar asks for it, counted. */
struct CountedLayout : WindowLayout
{
    void layOutAgain() override { ++layouts; }
    void placeColumnsAgain() override {}
    int layouts = 0;
};

struct NoUngrouped : UngroupedControls
{
    void hideUngroupedControls() override {}
};

/** A toolbar in a plain component with stand-ins for the parts of the bars that others own. */
struct ToolbarRig
{
    ToolbarRig()
    {
        window.setSize(1400, 800);
        toolbar.showMenuButtons();
        toolbar.showBarControls();
    }

    juce::Component window;
    CountedLayout layout;
    EffectSwitches switches;
    double (*clock)() = &testTapClock;
    juce::TextButton undo, redo;
    juce::Component cpuMeter, sampleRate, sync;
    juce::Label deviceStatus;
    MainToolbar toolbar{
        window, layout, switches, clock, {undo, redo, cpuMeter, deviceStatus, sampleRate, sync}};
};
} // namespace

TEST(MainToolbar, WhatItsControllersTellItReachesTheDisplayThatShowsIt)
{
    struct Case
    {
        const char* what;
        std::function<void(ToolbarRig&)> tell;
        std::function<void(ToolbarRig&)> check;
    };
    const Case cases[] = {
        {"a manual tempo", [](ToolbarRig& r) { r.toolbar.showTempo("97.5", false, "Manual tempo"); },
         [](ToolbarRig& r)
         {
             auto& box = r.toolbar.bpmLabel();
             EXPECT_EQ(box.getText(), "97.5");
             EXPECT_EQ(box.findColour(juce::Label::textColourId), Theme::textNormal);
             EXPECT_EQ(box.getTooltip(), "Manual tempo");
         }},
        {"a tempo from the sync input",
         [](ToolbarRig& r) { r.toolbar.showTempo("128.0", true, "From MIDI"); },
         [](ToolbarRig& r)
         {
             auto& box = r.toolbar.bpmLabel();
             EXPECT_EQ(box.getText(), "128.0");
             EXPECT_EQ(box.findColour(juce::Label::textColourId), Theme::accentBlue);
             EXPECT_EQ(box.getTooltip(), "From MIDI");
         }},
        {"a key",
         [](ToolbarRig& r)
         {
             for (auto* button :
                  {&r.toolbar.keyDownButton(), &r.toolbar.keyButton(), &r.toolbar.keyUpButton()})
                 button->setEnabled(false);
             r.toolbar.showKey("Key +3", "Key up three notes");
         },
         [](ToolbarRig& r)
         {
             EXPECT_EQ(r.toolbar.keyButton().getButtonText(), "Key +3");
             EXPECT_EQ(r.toolbar.keyButton().getDescription(), "Key up three notes");
             for (auto* button :
                  {&r.toolbar.keyDownButton(), &r.toolbar.keyButton(), &r.toolbar.keyUpButton()})
                 EXPECT_TRUE(button->isEnabled());
         }},
        {"a learn that waits", [](ToolbarRig& r) { r.toolbar.keysShowLearnState("LRN"); },
         [](ToolbarRig& r) { EXPECT_EQ(r.toolbar.midiLearnLabel().getText(), "LRN"); }},
        {"ducking switched off",
         [](ToolbarRig& r)
         {
             r.switches.duckingEnabled = false;
             r.toolbar.keysDuckingChanged();
         },
         [](ToolbarRig& r) {
             EXPECT_EQ(r.toolbar.duckingButton().findColour(juce::TextButton::buttonColourId),
                       Theme::muteRed);
         }},
        {"ducking switched on again",
         [](ToolbarRig& r)
         {
             r.switches.duckingEnabled = false;
             r.toolbar.keysDuckingChanged();
             r.switches.duckingEnabled = true;
             r.toolbar.keysDuckingChanged();
         },
         [](ToolbarRig& r) {
             EXPECT_EQ(r.toolbar.duckingButton().findColour(juce::TextButton::buttonColourId),
                       Theme::buttonBg);
         }},
        {"a tap read on a clock replaced after the toolbar was made",
         [](ToolbarRig& r)
         {
             tapNow = 0.0;
             r.clock = []
             {
                 tapNow += 250.0;
                 return tapNow;
             };
         },
         [](ToolbarRig& r)
         {
             EXPECT_EQ(r.toolbar.tempoTapTime(), 250.0);
             EXPECT_EQ(r.toolbar.tempoTapTime(), 500.0);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ToolbarRig rig;
        c.tell(rig);
        c.check(rig);
    }
}

TEST(MainToolbar, AGroupHiddenOrMovedThroughItsControllerTakesTheToolbarsControlsAndLaysTheWindowOut)
{
    ToolbarRig rig;
    juce::TemporaryFile file{".settings"};
    TestSettingsFile settings{file.getFile(), juce::PropertiesFile::Options()};
    NoUngrouped ungrouped;
    ToolbarGroupsController groups{settings, rig.window, rig.toolbar, ungrouped};
    groups.loadToolbarLayout();
    ASSERT_TRUE(rig.toolbar.tapButton().isVisible());
    ASSERT_TRUE(rig.deviceStatus.isVisible());

    const int before = rig.layout.layouts;
    groups.setToolbarGroupPlacement("tempo", 0);
    groups.setToolbarGroupPlacement("status", 0);
    EXPECT_GT(rig.layout.layouts, before);
    for (juce::Component* hidden :
         {(juce::Component*) &rig.toolbar.tapButton(), (juce::Component*) &rig.toolbar.bpmLabel(), &rig.sync,
          (juce::Component*) &rig.toolbar.zoomButton(), (juce::Component*) &rig.toolbar.midiLearnLabel(),
          &rig.sampleRate, (juce::Component*) &rig.deviceStatus})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(rig.toolbar.duckingButton().isVisible());
    EXPECT_EQ(groups.toolbarGroupComponents("transpose"),
              (std::vector<juce::Component*>{&rig.toolbar.keyDownButton(), &rig.toolbar.keyButton(),
                                             &rig.toolbar.keyUpButton()}));

    const int beforeMove = rig.layout.layouts;
    groups.moveToolbarGroup("ducking", 0);
    EXPECT_GT(rig.layout.layouts, beforeMove);
}

TEST(MainToolbar, ItsControlsAndTheOthersPartsStandInTheWindowsOwnContent)
{
    // The keyboard's walk and the screen reader order a window's children by where they stand, so the
    // toolbar keeps no component of its own between the window and its controls.
    ToolbarRig rig;
    auto parts = rig.toolbar.focusRing();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(parts[(size_t) i], &rig.toolbar.menuButton(i));
    for (juce::Component* other :
         {(juce::Component*) &rig.toolbar.tapButton(), (juce::Component*) &rig.toolbar.bpmLabel(),
          (juce::Component*) &rig.toolbar.channelsButton(), (juce::Component*) &rig.toolbar.themeButton(),
          (juce::Component*) &rig.toolbar.midiLearnLabel(), &rig.cpuMeter,
          (juce::Component*) &rig.deviceStatus})
        parts.push_back(other);
    for (auto* part : parts)
    {
        if (part == &rig.undo || part == &rig.redo)
            continue; // the undo buttons are shown by their own owner
        EXPECT_EQ(part->getParentComponent(), &rig.window);
        EXPECT_TRUE(part->isVisible());
    }
}
