// The toolbar on its own, without a main window: what the tempo, key-command, toolbar-group, theme and help
// controllers tell it reaches its controls, and its controls stand in the window's content it is given.
#include <gtest/gtest.h>

#include "app/ControlGuard.h"
#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/ThemeController.h"
#include "app/UngroupedControls.h"
#include "app/UpdatesController.h"
#include "app/UserPreferences.h"
#include "app/VellHelp.h"
#include "effects/framework/EffectSwitches.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/ToolbarGroupsController.h"
#include "support/MessagePump.h"
#include "support/TestSettingsFile.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

#include <functional>
#include <memory>

namespace
{
// Kept outside the rig because the clock is a plain function pointer, which can carry no state of
// its own. The value outlives each rig, so a test that counts on it sets it first.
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

// Lets a groups controller be made without a main window; hiding the ungrouped controls does
// nothing here.
struct NoUngrouped : UngroupedControls
{
    void hideUngroupedControls() override {}
};

/** A toolbar in a plain component with stand-ins for the parts of the bars that others own. */
struct ToolbarRig
{
    // Runs once all the members below are made, so the toolbar already exists and the window has
    // its size before any control is shown.
    ToolbarRig()
    {
        window.setSize(1400, 800);
        toolbar.showMenuButtons();
        toolbar.showBarControls();
    }

    // The toolbar is handed the members above it, so it must stay the last one: it is then made
    // after them and destroyed before them.
    juce::Component window;
    CountedLayout layout;
    EffectSwitches switches;
    // A variable rather than a constant, since the tap case swaps the function after the toolbar
    // is made and expects the toolbar to call the new one.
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
    // One thing told to the toolbar and what must then show. Each case gets a rig of its own, so
    // none depends on what an earlier one left behind.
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
             // The flag passed with the tempo picks the text colour: blue for a tempo that comes
             // from outside, the normal text colour for a manual one.
             auto& box = r.toolbar.bpmLabel();
             EXPECT_EQ(box.getText(), "128.0");
             EXPECT_EQ(box.findColour(juce::Label::textColourId), Theme::accentBlue);
             EXPECT_EQ(box.getTooltip(), "From MIDI");
         }},
        {"a key",
         [](ToolbarRig& r)
         {
             // Disabled first, so that the check proves showing a key enables all three buttons
             // rather than finding them enabled from the start.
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
             // The call carries no state: the toolbar has to read the switch itself, so the switch
             // must change before the toolbar is told.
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
             // Off first, so the plain background at the end is a change back from red and not
             // just the colour the button started with.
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
                 // Every reading moves the time on by 250, so the checks for 250 and then 500 also
                 // show that each tap reads the clock exactly once.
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
    // Declared before the settings that write to it, so the file is removed only after they are
    // gone.
    juce::TemporaryFile file{".settings"};
    TestSettingsFile settings{file.getFile(), juce::PropertiesFile::Options()};
    NoUngrouped ungrouped;
    ToolbarGroupsController groups{settings, rig.window, rig.toolbar, ungrouped};
    groups.loadToolbarLayout();
    // Both groups must be showing beforehand, or the hidden state checked below would prove
    // nothing.
    ASSERT_TRUE(rig.toolbar.tapButton().isVisible());
    ASSERT_TRUE(rig.deviceStatus.isVisible());

    // Compared with a count taken here, not with zero, as making the rig and loading the layout
    // may already have laid the window out.
    const int before = rig.layout.layouts;
    groups.setToolbarGroupPlacement("tempo", 0);
    groups.setToolbarGroupPlacement("status", 0);
    EXPECT_GT(rig.layout.layouts, before);
    // The list mixes the toolbar's own controls with the sync, sample rate and status parts it was
    // handed: hiding a group must take both kinds. The casts give the braced list the single
    // element type it needs.
    for (juce::Component* hidden :
         {(juce::Component*) &rig.toolbar.tapButton(), (juce::Component*) &rig.toolbar.bpmLabel(), &rig.sync,
          (juce::Component*) &rig.toolbar.zoomButton(), (juce::Component*) &rig.toolbar.midiLearnLabel(),
          &rig.sampleRate, (juce::Component*) &rig.deviceStatus})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(rig.toolbar.duckingButton().isVisible());
    // Compared as a vector, so the order down, key, up counts as well as the members.
    EXPECT_EQ(groups.toolbarGroupComponents("transpose"),
              (std::vector<juce::Component*>{&rig.toolbar.keyDownButton(), &rig.toolbar.keyButton(),
                                             &rig.toolbar.keyUpButton()}));

    // Counted afresh, because the two placements above have already raised the number.
    const int beforeMove = rig.layout.layouts;
    groups.moveToolbarGroup("ducking", 0);
    EXPECT_GT(rig.layout.layouts, beforeMove);
}

TEST(MainToolbar, ItsControlsAndTheOthersPartsStandInTheWindowsOwnContent)
{
    // The keyboard's walk and the screen reader order a window's children by where they stand, so the
    // toolbar keeps no component of its own between the window and its controls.
    ToolbarRig rig;
    // The ring begins with the six menu buttons in order. The other controls are appended to this
    // local list so that one loop checks them all.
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
        // The direct parent, not just some ancestor: a panel slipped in between would fail here.
        EXPECT_EQ(part->getParentComponent(), &rig.window);
        EXPECT_TRUE(part->isVisible());
    }
}

namespace
{
/** The toolbar's window on the desktop, so its theme box can open the list, with the theme controller
    over the toolbar's box and arrows and the toolbar following its recolourings; no main window. */
struct ThemedToolbarRig : ToolbarRig
{
    // The toolbar comes from the base and the controller from a member, so both exist by now.
    // Without being named as a follower, the toolbar would not hear of a recolouring.
    ThemedToolbarRig()
    {
        X11Support::tolerateXErrors();
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        themes->useFollowers({&toolbar});
    }
    // Closes a list left open while the toolbar and controller still exist, since the members go
    // only after this body. Closing may finish through the message loop, hence the wait.
    ~ThemedToolbarRig()
    {
        if (auto* popup = GlassPopup::current())
            GlassPopup::close(*popup);
        pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 2000);
    }

    /** The list the theme box opened, or null. */
    ScenePicker::Panel* openList()
    {
        // The click is delivered by the message loop, so the popup is waited for. A popup that
        // never came, or one with other content, gives null, and the caller must check for it.
        toolbar.themeButton().triggerClick();
        pumpMessagesUntil([] { return GlassPopup::current() != nullptr; }, 5000);
        auto* popup = GlassPopup::current();
        auto* holder = popup != nullptr ? dynamic_cast<ScenePicker::Holder*>(popup->getContent()) : nullptr;
        return holder != nullptr ? &holder->getPanel() : nullptr;
    }

    // Made before the controller and destroyed after it, so the guard still stands while the
    // controller goes.
    ThemeGuard guard;
    MissingSettingsFile noSettings;
    // Held by pointer so that a test can destroy the controller while the window and an open list
    // live on.
    std::unique_ptr<ThemeController> themes = std::make_unique<ThemeController>(
        noSettings, window, toolbar.themeButton(), toolbar.previousTheme(), toolbar.nextTheme(), toolbar);
};
} // namespace

// Guards against a theme box whose list the toolbar does not show or whose pick is lost, a Ducking button
// left in the old theme's colours after a recolouring, and a list that picks through a controller that went.
TEST(MainToolbar, TheThemeBoxShowsTheThemesAndARecolouringReachesTheDuckingButton)
{
    ThemedToolbarRig r;
    const auto themes = Theme::allThemes();
    // Row 2 is picked below, which takes at least three themes.
    ASSERT_GE(themes.size(), 3u);
    // A known start: row 0 must then be the only one marked as current.
    r.themes->makeThemeCurrent(themes[0]);
    r.switches.duckingEnabled = false;
    r.toolbar.updateDuckingButton();

    auto* list = r.openList();
    ASSERT_NE(list, nullptr) << "the toolbar shows the list at its box";
    ASSERT_EQ(list->getRows().size(), themes.size());
    for (size_t i = 0; i < themes.size(); ++i)
    {
        EXPECT_EQ(list->getRows()[i].name, Lang::tr(themes[i].name));
        EXPECT_EQ(list->getRows()[i].current, i == 0);
    }
    list->pickRow(2);
    // The current name is the untranslated one, while the rows and the button show its
    // translation.
    EXPECT_EQ(Theme::currentName(), themes[2].name) << "the pick reaches the controller";
    EXPECT_EQ(r.toolbar.themeButton().getButtonText(), Lang::tr(themes[2].name));

    const juce::Colour red(0xffc01020), face(0xff203040);
    // The new red must differ from the present one, or a button left in its old colour would pass
    // unnoticed.
    ASSERT_NE(Theme::muteRed, red);
    // The colours are changed directly, without picking a theme, so only the recolouring call can
    // carry them to the button.
    Theme::muteRed = red;
    Theme::buttonBg = face;
    r.themes->recolourWindows();
    auto& ducking = r.toolbar.duckingButton();
    EXPECT_EQ(ducking.findColour(juce::TextButton::buttonColourId), red) << "Ducking off shows red";
    // Nobody tells the toolbar about the switch this time: the recolouring alone must read it
    // again and choose the face colour.
    r.switches.duckingEnabled = true;
    r.themes->recolourWindows();
    EXPECT_EQ(ducking.findColour(juce::TextButton::buttonColourId), face) << "Ducking on shows the face";

    // A list still open when its controller goes picks nothing.
    if (auto* popup = GlassPopup::current())
        GlassPopup::close(*popup);
    // The old popup has to be gone first, or opening the list again could find that one still
    // current.
    pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 2000);
    list = r.openList();
    ASSERT_NE(list, nullptr);
    r.themes.reset();
    // The list is still on screen and its row can be picked, but theme 2 from the earlier pick
    // must stay; a pick that got through would make theme 1 current.
    list->pickRow(1);
    EXPECT_EQ(Theme::currentName(), themes[2].name);
}

namespace
{
// Reports no remote control and refuses nothing, so the updates controller can be made without the
// real guard.
struct NoRemoteControl : ControlGuard
{
    bool underRemoteControl() const override { return false; }
    bool refuseUnderRemoteControl() override { return false; }
};
} // namespace

// Guards against a toolbar item or the update notice that gets no help text or name without the window
// listing them.
TEST(MainToolbar, TheHelpSetsTheToolbarsItemsAndThenTheUpdateNoticeOfItsOwner)
{
    ToolbarRig r;
    MissingSettingsFile noSettings;
    NoRemoteControl guard;
    UpdatesController updates(r.window, noSettings, guard, [] {});
    UserPreferences preferences;
    juce::TextButton helpSwitch, helpMenu;
    // Made after the toolbar and the updates controller it is given pointers to, so it is also
    // destroyed before them.
    HelpController help(preferences, noSettings, helpSwitch, helpMenu, {&r.toolbar, &updates});
    // Emptied first, so that the names found afterwards can only come from applying the help
    // texts.
    r.toolbar.fileButton().setTitle({});
    updates.notice.setTitle({});
    help.applyHelpTexts();

    const auto items = r.toolbar.helpItems();
    ASSERT_FALSE(items.empty());
    // An item may lack a title or a key, and its component may take no tooltip; only what an item
    // does have is checked.
    for (const auto& item : items)
    {
        if (item.title != nullptr)
            EXPECT_EQ(item.component.getTitle(), Lang::tr(item.title)) << item.title;
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&item.component); tip && item.key)
            EXPECT_EQ(tip->getTooltip(), VellHelp::text(item.key)) << item.key;
    }
    // Checked by fixed names too, because the loop above would not miss an item absent from the
    // toolbar's own list, and the notice belongs to another owner.
    EXPECT_EQ(r.toolbar.fileButton().getTitle(), Lang::tr("File menu"));
    EXPECT_EQ(updates.notice.getTitle(), Lang::tr("Update notice"));
    EXPECT_EQ(updates.notice.getTooltip(), VellHelp::text("update.tip"));
    // The notice's tooltip text serves as its description as well, which is what a screen reader
    // can read out.
    EXPECT_EQ(updates.notice.getDescription(), VellHelp::text("update.tip"));
}
