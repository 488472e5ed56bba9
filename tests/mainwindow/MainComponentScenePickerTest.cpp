/*
 * Drives the pickers that the main window's scene selector and theme button open, by handing key
 * presses straight to the panel, and checks the outcome in the panel's rows and in the window.
 * PickerWindowRig shows a window with three scenes; openPicker launches a picker and waits for its
 * first selection, and key sends one key. Results that arrive through the message loop are waited
 * for with pumpMessagesUntil before they are checked. In the scene list row 0 is the import row,
 * so scene n stands on row n + 1; the theme list has no such row, so its rows and themes share
 * their indices.
 */
#include <gtest/gtest.h>

#include "app/GlassPopup.h"
#include "mainwindow/MainComponent.h"
#include "projects/ImportChannelsPanel.h"
#include "projects/ScenePicker.h"
#include "support/Alerts.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/ThemeGuard.h"

namespace
{
/** The main window on the desktop, so its scene selector can launch the picker. */
struct PickerWindowRig : MainWindowRig
{
    PickerWindowRig()
    {
        main->setBounds(100, 100, 1400, 800);
        main->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        main->setVisible(true);
        const auto state = main->getMixerState(true);
        // The scenes share one captured state and differ only in name; the 0 makes Intro the
        // active one.
        main->setScenes({{"Intro", state}, {"Verse", state}, {"Chorus", state}}, 0);
    }
    ~PickerWindowRig()
    {
        // The open popup is found through a static call, so one left open here would still be
        // there for the next test. This body runs before the base rig is destroyed, so the window
        // still stands while the popup goes.
        if (auto* popup = GlassPopup::current())
            GlassPopup::close(*popup);
        pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 2000);
    }

    // Returns null if no popup came up or its content is not a picker, so callers assert on the
    // result. No popup may be open beforehand, or the first wait would end at once on the old one.
    ScenePicker::Panel* openPicker(bool themes = false)
    {
        if (themes)
            main->getThemeButton().triggerClick();
        else
            main->getSceneBox().showPopup();
        pumpMessagesUntil([] { return GlassPopup::current() != nullptr; }, 5000);
        auto* popup = GlassPopup::current();
        auto* holder = popup != nullptr ? dynamic_cast<ScenePicker::Holder*>(popup->getContent()) : nullptr;
        if (holder == nullptr)
            return nullptr;
        auto* panel = &holder->getPanel();
        // The tests count their key steps from the row selected on opening, so the panel is handed
        // out only once it has one, or after the timeout.
        pumpMessagesUntil([panel] { return panel->getSelectedRow() >= 0; }, 5000);
        return panel;
    }

    // Calls the panel's handler directly, so no keyboard focus is needed. The result says whether
    // the panel took the key, not whether anything changed.
    static bool key(ScenePicker::Panel& panel, int code, juce::ModifierKeys mods = {})
    {
        return panel.keyPressed(juce::KeyPress(code, mods, 0));
    }
};
} // namespace

TEST(MainComponentScenePicker, TheSceneSelectorsPickerRecallsMovesAndLocksTheProjectsScenes)
{
    PickerWindowRig r;
    auto* panel = r.openPicker();
    ASSERT_NE(panel, nullptr);
    const auto& rows = panel->getRows();
    // The import row and three scenes.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "Import from other scene");
    EXPECT_FALSE(rows[0].isScene);
    EXPECT_TRUE(rows[1].isScene && rows[1].current && rows[1].editable);
    EXPECT_EQ(panel->getSelectedRow(), 1) << "the active scene";

    // Down and Return recall Verse; the picker stays open on it.
    EXPECT_TRUE(PickerWindowRig::key(*panel, juce::KeyPress::downKey));
    EXPECT_TRUE(PickerWindowRig::key(*panel, juce::KeyPress::returnKey));
    // The opening selection was row 1, so Down led to row 2, which is scene 1.
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.main->getActiveScene() == 1; }, 5000));
    EXPECT_NE(GlassPopup::current(), nullptr);
    EXPECT_TRUE(panel->getRows()[2].current);

    // Alt+Down moves Verse after Chorus, and it stays the active scene.
    EXPECT_TRUE(PickerWindowRig::key(*panel, juce::KeyPress::downKey, juce::ModifierKeys::altModifier));
    // Checked with no messages pumped in between, so the move has to be complete when the key call
    // returns. Verse goes from scene 1 to 2, and its row from 2 to 3.
    EXPECT_EQ(r.sceneNames(), juce::StringArray({"Intro", "Chorus", "Verse"}));
    EXPECT_EQ(r.main->getActiveScene(), 2);
    EXPECT_EQ(panel->getSelectedRow(), 3);

    // L locks it: a locked scene offers no delete.
    EXPECT_TRUE(PickerWindowRig::key(*panel, 'L'));
    EXPECT_TRUE(r.main->isSceneLocked(2));
    EXPECT_FALSE(panel->getRows()[3].editable);
    // The key is still taken on a locked scene. The picker staying open shows that no delete
    // began, as a delete closes it first.
    EXPECT_TRUE(PickerWindowRig::key(*panel, juce::KeyPress::deleteKey));
    EXPECT_NE(GlassPopup::current(), nullptr);

    // Delete on Intro closes the picker, then asks.
    EXPECT_TRUE(PickerWindowRig::key(*panel, juce::KeyPress::homeKey));
    EXPECT_TRUE(PickerWindowRig::key(*panel, juce::KeyPress::downKey));
    EXPECT_TRUE(PickerWindowRig::key(*panel, juce::KeyPress::deleteKey));
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 5000));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("Intro"));
    Alerts::closeAll();
}

TEST(MainComponentScenePicker, WithOneSceneItsRowIsNoSceneAndTheImportRowOpensTheImport)
{
    PickerWindowRig r;
    // Replaces the rig's three scenes before the picker opens, leaving the import row and one
    // other.
    r.main->setScenes({{"Only", r.main->getMixerState(true)}}, 0);
    auto* panel = r.openPicker();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getRows().size(), 2u);
    EXPECT_FALSE(panel->getRows()[1].isScene) << "moves, locks, renames and deletes need a second scene";
    EXPECT_FALSE(panel->getRows()[1].editable);

    EXPECT_TRUE(PickerWindowRig::key(*panel, juce::KeyPress::homeKey));
    EXPECT_TRUE(PickerWindowRig::key(*panel, juce::KeyPress::returnKey));
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(
        Alerts::message(*Alerts::top()).endsWith("There is no other scene in this project to import from."));
    MainWindowRig::answer("Import from other scene", "OK");
    // Selector ids start at 1, so id 1 is scene 0.
    EXPECT_EQ(r.main->getSceneSelector().getSelectedId(), 1) << "the selector stays on the scene";
}

TEST(MainComponentScenePicker, TheFileMenusImportItemsOfferTheOtherScenesAndOpenTheirChannels)
{
    PickerWindowRig r;
    auto scene = r.main->getScenes()[1];
    // Gives the second scene a single strip of its own, so the import panel's first tick box can
    // be told from the strips of the window. Its type 0 is shown as "Audio".
    scene.state = juce::JSON::parse(R"({"strips": [{"type": 0, "index": 1, "name": "Guest"}]})");
    r.main->setScenes({r.main->getScenes()[0], scene}, 0);

    const auto menu = r.main->showFileMenu();
    // The true makes the iterator go into submenus as well.
    juce::PopupMenu::MenuItemIterator items(menu, true);
    juce::Array<int> enabledImports;
    while (items.next())
    {
        const auto& item = items.getItem();
        // An item's id is the base plus the scene's index. Any enabled item with a higher id would
        // be collected too, so the comparison below also fails if another item strays into that
        // range.
        if (item.itemID >= MainComponent::importItemBase && item.isEnabled)
            enabledImports.add(item.itemID - MainComponent::importItemBase);
    }
    EXPECT_EQ(enabledImports, juce::Array<int>({1})) << "every scene but the active one";

    r.main->handleFileMenuResult(MainComponent::importItemBase + 1);
    ASSERT_TRUE(Alerts::waitForCount(1));
    ImportChannelsPanel* panel = nullptr;
    // The panel is a direct child of the alert and is picked out by its type.
    for (auto* child : Alerts::top()->getChildren())
        if (auto* p = dynamic_cast<ImportChannelsPanel*>(child))
            panel = p;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tickBox(0).getButtonText(), "Guest   (Audio)");
    Alerts::press(*Alerts::top(), "Cancel");
}

TEST(MainComponentScenePicker, TheThemeButtonsPickerListsTheThemesAndAPickMakesOneCurrent)
{
    // Made before the rig and therefore destroyed after it, once the window is gone.
    ThemeGuard guard;
    PickerWindowRig r;
    ASSERT_TRUE(applyBuiltInTheme("Tessaro Classic"));
    Theme::currentName() = "Tessaro Classic";
    auto* panel = r.openPicker(true);
    ASSERT_NE(panel, nullptr);
    const auto themes = Theme::allThemes();
    ASSERT_EQ(panel->getRows().size(), themes.size());
    const int classic = panel->getSelectedRow();
    ASSERT_GE(classic, 0) << "the current theme is selected on opening";
    EXPECT_EQ(themes[(size_t) classic].name, "Tessaro Classic");
    EXPECT_TRUE(panel->getRows()[(size_t) classic].current);
    for (const auto& row : panel->getRows())
        EXPECT_FALSE(row.isScene || row.editable || row.locked) << "themes are only picked";

    // Wraps past the end: with three themes and the current one at 2, (2 + 1) % 3 gives 0. If the
    // current theme is the last, Down has to wrap in the same way.
    const int other = (classic + 1) % (int) themes.size();
    EXPECT_TRUE(PickerWindowRig::key(*panel, juce::KeyPress::downKey));
    EXPECT_TRUE(PickerWindowRig::key(*panel, juce::KeyPress::returnKey));
    EXPECT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 5000))
        << "a pick closes it";
    // The name, the button's text and the looked-up index must all agree on the picked theme.
    EXPECT_EQ(Theme::currentName(), themes[(size_t) other].name);
    EXPECT_EQ(r.main->getThemeButton().getButtonText(), themes[(size_t) other].name);
    EXPECT_EQ(Theme::indexOfCurrent(themes), other);
}
