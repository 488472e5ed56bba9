/*
 * Checks the preset box at three levels: the menu it builds, read as data without being opened;
 * the rows' own mouse handling, fed with made-up presses; and the menu or scene picker opened on
 * the display. The Box fixture holds three entries and records the names its delete and rename
 * hooks receive, so a test compares lists. Whatever arrives through the message loop is awaited by
 * pumping messages until a condition holds, and the tests that open windows first tell the X11
 * support to tolerate errors.
 */
#include <gtest/gtest.h>

#include "app/GlassPopup.h"
#include "effects/framework/ui/PresetMenuItem.h"
#include "strip/PresetComboBox.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/X11Support.h"

namespace
{
/** The rows of a menu in order: item text, or "-" for a separator. */
std::vector<std::string> rowsOf(const juce::PopupMenu& menu)
{
    std::vector<std::string> rows;
    // The iterator does not descend into submenus by default, so only the top level is listed.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        rows.push_back(it.getItem().isSeparator ? "-" : it.getItem().text.toStdString());
    return rows;
}

// The row belongs to the menu's item, so callers must keep the menu alive while they use the
// pointer. Null means that no item has the text or that its component is of another type.
PresetMenuItem* rowComponent(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == text)
            return dynamic_cast<PresetMenuItem*>(it.getItem().customComponent.get());
    return nullptr;
}

/** The open menu's row of that text, as it stands on the screen; null while no menu shows it. */
PresetMenuItem* shownRow(const juce::String& text, juce::Component* within = nullptr)
{
    // An open menu is a desktop window of its own, not a child of the box, so the search without a
    // start covers each top-level component. The recursive call passes a component and so takes
    // the branch below.
    if (within == nullptr)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* found = shownRow(text, desktop.getComponent(i)))
                return found;
        return nullptr;
    }
    if (auto* row = dynamic_cast<PresetMenuItem*>(within);
        row != nullptr && row->name == text && row->isShowing())
        return row;
    for (auto* child : within->getChildren())
        if (auto* found = shownRow(text, child))
            return found;
    return nullptr;
}

void click(PresetMenuItem& row, float x)
{
    // A row taken from an unopened menu has not been laid out, so it gets a width here: in 200
    // pixels, presses at x 10 and x 190 fall near the two ends.
    row.setSize(200, PresetMenuItem::rowHeight);
    row.mouseDown(mouseEventOn(row, {x, 15.0f}));
}

struct Box
{
    Box()
    {
        box.setBounds(40, 40, 160, 24);
        box.addItem("Factory", 1);
        box.addItem("Mine", 2);
        box.addItem("Other", 3);
        // Chosen silently, so that setting up the fixture counts as no change.
        box.setSelectedId(2, juce::dontSendNotification);
        box.isEditable = [](const juce::String& text) { return text != "Factory"; };
        box.onDelete = [this](const juce::String& text) { deleted.add(text); };
        box.onRename = [this](const juce::String& text) { renamed.add(text); };
    }
    PresetComboBox box;
    juce::StringArray deleted, renamed;
};
} // namespace

TEST(PresetComboBox, ExtrasComeFirstOnlyWhenTheirHooksAreSet)
{
    Box b;
    EXPECT_EQ(rowsOf(b.box.buildMenu()), (std::vector<std::string>{"Factory", "Mine", "Other"}));
    b.box.onSave = [] {};
    EXPECT_EQ(rowsOf(b.box.buildMenu()),
              (std::vector<std::string>{"Save Preset", "-", "Factory", "Mine", "Other"}));
    b.box.onShowInExplorer = [] {};
    EXPECT_EQ(rowsOf(b.box.buildMenu()),
              (std::vector<std::string>{"Save Preset", "Show in Folder", "-", "Factory", "Mine", "Other"}));

    // Without entries the separator still follows an extra, while a box with neither gives no rows
    // at all.
    PresetComboBox empty;
    EXPECT_TRUE(rowsOf(empty.buildMenu()).empty());
    empty.onShowInExplorer = [] {};
    EXPECT_EQ(rowsOf(empty.buildMenu()), (std::vector<std::string>{"Show in Folder", "-"}));
}

TEST(PresetComboBox, OnlyEditableRowsDeleteAndRename)
{
    Box b;
    // Kept in a local because the row pointers below point into it.
    const auto menu = b.box.buildMenu();
    auto* factory = rowComponent(menu, "Factory");
    auto* mine = rowComponent(menu, "Mine");
    ASSERT_NE(factory, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(mine->ticked);
    EXPECT_FALSE(factory->ticked);
    EXPECT_FALSE(factory->onRename != nullptr);

    // Both ends of the locked row are pressed, so neither hook may fire for it.
    click(*factory, 10.0f);
    click(*factory, 190.0f);
    EXPECT_TRUE(b.deleted.isEmpty());
    EXPECT_TRUE(b.renamed.isEmpty());

    click(*mine, 10.0f);
    click(*mine, 190.0f);
    // Comparing the whole list also proves that each hook ran just once.
    EXPECT_EQ(b.deleted, juce::StringArray("Mine"));
    EXPECT_EQ(b.renamed, juce::StringArray("Mine"));

    // A row without its rename is narrower by the pencil's zone.
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    factory->getIdealSize(w1, h1);
    PresetMenuItem sameText(
        "Factory", false, true, [](const juce::String&) {}, [](const juce::String&) {});
    sameText.getIdealSize(w2, h2);
    EXPECT_EQ(w2 - w1, PresetMenuItem::zoneWidth);
    EXPECT_EQ(h1, PresetMenuItem::rowHeight);
}

TEST(PresetComboBox, AClickedRowOfTheOpenMenuBecomesTheChoiceAfterTheMenuCloses)
{
    X11Support::tolerateXErrors();
    Box b;
    // Keyboard focus and isShowing both need a component that is on the desktop.
    b.box.addToDesktop(0);
    b.box.setVisible(true);
    int changes = 0;
    b.box.onChange = [&changes] { ++changes; };

    // The keyboard opens it as a user would.
    b.box.grabKeyboardFocus();
    b.box.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    PresetMenuItem* row = nullptr;
    // The predicate stores the row it finds, so the pointer comes from the very poll that
    // succeeded.
    ASSERT_TRUE(pumpMessagesUntil([&] { return (row = shownRow("Other")) != nullptr; }, 5000));
    EXPECT_GE(row->getWidth(), b.box.getWidth() - 2 * PresetMenuItem::zoneWidth);
    EXPECT_EQ(row->getHeight(), PresetMenuItem::rowHeight);

    // A click between the two zones is the menu's own: the row is chosen as an ordinary item.
    row->triggerMenuItem();
    // The change arrives through the message loop. The row is not used after this, as the closing
    // menu may delete it.
    ASSERT_TRUE(pumpMessagesUntil([&] { return changes == 1; }, 5000));
    EXPECT_EQ(b.box.getSelectedId(), 3);
    EXPECT_FALSE(b.box.isPopupActive());
    EXPECT_EQ(shownRow("Other"), nullptr);
}

TEST(PresetComboBox, SaveRunsAfterTheMenuAndNotOnceTheBoxIsGone)
{
    int saves = 0;
    {
        auto box = std::make_unique<PresetComboBox>();
        box->onSave = [&saves] { ++saves; };
        box->handleMenuResult(PresetComboBox::saveItemId);
        // Still zero: the save is posted, not called from within the result handler.
        EXPECT_EQ(saves, 0);
        // Destroyed while the save is still queued, so the queued call has to notice that its box
        // has gone.
        box.reset();
        // Posted after the save's call, so it runs after it.
        bool later = false;
        juce::MessageManager::callAsync([&later] { later = true; });
        ASSERT_TRUE(pumpMessagesUntil([&] { return later; }));
        EXPECT_EQ(saves, 0);
    }
    PresetComboBox box;
    box.onSave = [&saves] { ++saves; };
    box.addItem("A", 1);
    box.handleMenuResult(PresetComboBox::saveItemId);
    ASSERT_TRUE(pumpMessagesUntil([&] { return saves == 1; }));
    // Save is not an entry: the choice stays as it was.
    EXPECT_EQ(box.getSelectedId(), 0);
    // JUCE reports 0 when a menu is dismissed without a choice, which must leave the selection
    // alone.
    box.handleMenuResult(0);
    EXPECT_EQ(box.getSelectedId(), 0);
}

// Guards against the scene selector opening its picker only once per run: the box stayed "open".
TEST(PresetComboBox, TheScenePickerOpensOnEveryClick)
{
    X11Support::tolerateXErrors();
    Box b;
    b.box.isScene = [](const juce::String&) { return true; };
    b.box.addToDesktop(0);
    b.box.setVisible(true);

    // State left behind by one opening can only show in a later round, so one click would prove
    // nothing.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        clickInMiddle(b.box);
        ASSERT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() != nullptr; }, 5000))
            << "the click opens no picker";
        EXPECT_FALSE(b.box.isPopupActive());
        GlassPopup::close(*GlassPopup::current());
        // The next round must start with no picker, or its wait would be met at once by the old
        // one.
        ASSERT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 5000));
    }
}
