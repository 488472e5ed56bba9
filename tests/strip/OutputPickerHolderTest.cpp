/*
 * Drives the output picker as a real popup menu on an X11 display and checks what it chooses,
 * ticks, draws and tells a screen reader. OpenPicker opens one picker per test, supplies every
 * callback, and records choices, renames and refreshes for the assertions. A choice goes from a
 * click, key or accessibility action to the choose callback, which toggles the id and hands rows
 * and selection back through setItems. Tests look rows up by title in the open popup and must pump
 * messages wherever the menu reacts later. The fixture must outlive the popup, because the
 * callbacks point back into it.
 */
#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "strip/OutputPickerHolder.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/RoutingPopup.h"
#include "support/ScreenReaderRunning.h"
#include "support/WindowManager.h"
#include "support/X11Support.h"

#include <algorithm>

namespace
{
using Row = OutputPickerHolder::Row;
using Item = OutputPickerHolder::Item;
using Header = OutputPickerHolder::GroupHeader;

const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);

// The numeric order matters to the fixture's callbacks: groupOf puts ids from bus1 upwards in the
// Bus group, so none, at 17, has to be picked out before that comparison.
constexpr int mono1 = 1, mono2 = 2, pair1 = 9, pair2 = 10, bus1 = 13, none = 17, locked = 14;

/** A picker on the display with a window manager, as the strips open it: rows toggle their id in the
    selection, right-clicks rename, and every choice is recorded. */
struct OpenPicker
{
    OpenPicker(bool grouped)
    {
        X11Support::tolerateXErrors();
        // Set before any window exists, so that the host and the picker are drawn with it.
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        // A gtest ASSERT cannot be used in a constructor because it returns, so a failure here is
        // recorded and setup goes on.
        EXPECT_TRUE(showFocusedWindow(host, {200, 60, 400, 300}));
        // In 1 starts out ticked. The tests count on this: the first choice of mono1 removes a
        // tick, while the first choice of mono2 adds one.
        picker = OutputPickerHolder::create(rows(), {mono1}, 200, nullptr);
        // The callbacks are stored in the picker itself. Capturing the shared_ptr would make it
        // own itself, and the use count awaited in the destructor would never fall to 1.
        std::weak_ptr<OutputPickerHolder> weak = picker;
        picker->setChoose(
            [this, weak](int id)
            {
                chosen.push_back(id);
                auto p = weak.lock();
                auto selected = p->getSelectedIds();
                // Toggles the id: from {1}, choosing 2 gives {1, 2}, and choosing 1 after that
                // gives {2}.
                if (auto at = std::find(selected.begin(), selected.end(), id); at != selected.end())
                    selected.erase(at);
                else
                    selected.push_back(id);
                p->setItems(rows(), selected);
            });
        picker->canRename = [](int id) { return id == mono1 || id == mono2; };
        // The changed name reaches the screen only through this callback, since rows() goes on
        // returning the title "In 1" after a rename.
        picker->nameOf = [this](int id) { return id == mono1 ? firstName : juce::String("In 2"); };
        // Stands in for the rename dialog: it renames at once, whatever the id, and calls done
        // before returning, so no user input is awaited.
        picker->onItemMenu = [this](int id, std::function<void()> done)
        {
            renamed.push_back(id);
            firstName = "Vocal mic";
            done();
        };
        picker->onRefresh = [this, weak]
        {
            ++refreshes;
            if (auto p = weak.lock())
                p->setItems(rows(), p->getSelectedIds());
        };
        // Ids that are neither mono nor pair count as 0 channels. In the flat list, a change of
        // count between neighbouring rows is what separates them.
        picker->channelCount = [](int id) {
            return id == mono1 || id == mono2 ? 1 : id == pair1 || id == pair2 ? 2 : 0;
        };
        if (grouped)
        {
            picker->groupTitles = {"Hardware", "Bus", "Application"};
            // Gives an index into groupTitles, or -1 for no group. With these rows nothing maps to
            // index 2, so "Application" stays an empty group.
            picker->groupOf = [](int id) { return id == none ? -1 : id >= bus1 ? 1 : 0; };
        }
        picker->launch({300, 100, 120, 20});
        waitForRows(1);
    }

    ~OpenPicker()
    {
        // The rows and the menu's callback hold the picker: once they let go, nothing on screen
        // refers to this fixture any more.
        juce::PopupMenu::dismissAllActiveMenus();
        // A count of 1 means that only the fixture's own pointer is left.
        pumpMessagesUntil([&] { return picker.use_count() == 1; }, 5000);
        picker.reset();
        // Cleared while lookAndFeel is still alive, since members are destroyed only after this
        // body ends.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    // Positions matter as well as ids: "Bus 1" is at index 7, which the shortened-list test relies
    // on. Being static, the list can be copied and cut by a test without touching the picker.
    static std::vector<Row> rows()
    {
        return {{"None", none, true, false},
                {{}, 0, true, true},
                {"In 1", mono1, true, false},
                {"In 2", mono2, true, false},
                {"In 1+2", pair1, true, false},
                {"In 3+4", pair2, true, false},
                {"- Applications -", 999999, false, false},
                {"Bus 1", bus1, true, false},
                {"Bus 2", locked, false, false}};
    }

    // Polls while messages run, for up to 5000 ms, and returns false if too few rows have appeared
    // by then.
    bool waitForRows(size_t count)
    {
        return pumpMessagesUntil([&] { return picker->rowsOnScreen().size() >= count; }, 5000);
    }

    // Searches the popup afresh on each call, so it also finds rows created by a reopened menu.
    // The result is null when no row of that type has the title.
    template <typename T> T* row(const juce::String& text)
    {
        return RoutingPopup(picker).find<T>([&](T& r) { return r.getTitle() == text; });
    }

    Item* item(const juce::String& text) { return row<Item>(text); }

    bool openGroup(const juce::String& title) { return RoutingPopup(picker).openGroup(title, mono2); }

    static void click(Item& target, juce::ModifierKeys mods) { RoutingPopup::click(target, mods); }

    // Counts every modal component in the process, not just this picker's menu.
    static bool menuOpen() { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }

    ScopedWindowManager windowManager;
    TessaroLookAndFeel lookAndFeel;
    juce::Component host;
    std::shared_ptr<OutputPickerHolder> picker;
    std::vector<int> chosen, renamed;
    juce::String firstName = "In 1";
    int refreshes = 0;
};

/** The titles and ticks of the menu rows a screen reader finds under the window's accessible root. */
std::vector<std::pair<juce::String, bool>> accessibleRows(juce::Component& window)
{
    std::vector<std::pair<juce::String, bool>> seen;
    std::function<void(juce::AccessibilityHandler&)> walk = [&](juce::AccessibilityHandler& h)
    {
        for (auto* child : h.getChildren())
        {
            if (child->getRole() == juce::AccessibilityRole::menuItem)
                seen.push_back({child->getTitle(), child->getCurrentState().isChecked()});
            // Descends through children of any role, because menu rows may sit below elements that
            // are not menu items themselves.
            walk(*child);
        }
    };
    if (auto* root = window.getAccessibilityHandler())
        walk(*root);
    return seen;
}
} // namespace

TEST(OutputPickerHolder, MouseClicksToggleRowsWhileTheMenuStaysOpen)
{
    OpenPicker p(false);
    ASSERT_TRUE(p.windowManager.available());
    auto* second = p.item("In 2");
    ASSERT_NE(second, nullptr);
    // Becomes null if the window is deleted, so the comparison at the end of the test shows that
    // the menu was not closed and opened again.
    juce::Component::SafePointer<juce::Component> firstMenu(second->getTopLevelComponent());

    OpenPicker::click(*second, left);
    EXPECT_EQ(p.chosen, std::vector<int>{mono2});
    EXPECT_TRUE(p.picker->isSelected(mono2));
    ASSERT_TRUE(OpenPicker::menuOpen());
    ASSERT_EQ(p.item("In 2"), second) << "the same row, still on screen";

    OpenPicker::click(*p.item("In 1"), left);
    EXPECT_EQ(p.chosen, (std::vector<int>{mono2, mono1}));
    EXPECT_FALSE(p.picker->isSelected(mono1)) << "a second click removes the tick";

    OpenPicker::click(*p.item("Bus 2"), left);
    EXPECT_EQ(p.chosen.size(), 2u) << "a disabled row does nothing";
    EXPECT_TRUE(OpenPicker::menuOpen());
    EXPECT_EQ(p.item("- Applications -"), nullptr) << "header rows never reach the menu";

    // Counts 1, 1, 2, 2 in a flat list: one separator, between In 2 and In 1+2.
    const int gapMono =
        p.item("In 2")->getParentComponent()->getY() - p.item("In 1")->getParentComponent()->getBottom();
    const int gapPair =
        p.item("In 1+2")->getParentComponent()->getY() - p.item("In 2")->getParentComponent()->getBottom();
    const int gapPairs =
        p.item("In 3+4")->getParentComponent()->getY() - p.item("In 1+2")->getParentComponent()->getBottom();
    // A gap of 0 means the two rows touch; a separator between them would push them apart.
    EXPECT_EQ(gapMono, 0);
    EXPECT_GT(gapPair, 0);
    EXPECT_EQ(gapPairs, 0);

    auto* window = p.item("In 2")->getTopLevelComponent();
    saveArtefact(window->createComponentSnapshot(window->getLocalBounds()), "routing-picker-flat");
    EXPECT_EQ(window, firstMenu.getComponent()) << "never closed";
}

TEST(OutputPickerHolder, ARowLeftBeyondAShortenedListChoosesNothing)
{
    // A device change can refresh the rows while the picker is open: a row on screen whose place the
    // new list no longer has must not choose the empty id 0 by mouse, keyboard or screen reader.
    OpenPicker p(false);
    auto* bus = p.item("Bus 1");
    ASSERT_NE(bus, nullptr);
    auto rows = OpenPicker::rows();
    // Keeps indexes 0 to 2, so the Bus 1 row still on screen refers to index 7 of a three-row
    // list.
    rows.resize(3);
    p.picker->setItems(rows, {});

    OpenPicker::click(*bus, left);
    bus->choose();
    if (auto* handler = bus->getAccessibilityHandler())
        handler->getActions().invoke(juce::AccessibilityActionType::press);
    EXPECT_TRUE(p.chosen.empty());
    // An index past the end yields a disabled row instead of failing.
    EXPECT_FALSE(p.picker->rowAt(7).enabled);
}

TEST(OutputPickerHolder, ARightClickRenamesThePortAndReopensThePicker)
{
    OpenPicker p(false);
    auto* first = p.item("In 1");
    ASSERT_NE(first, nullptr);
    OpenPicker::click(*first, right);
    ASSERT_TRUE(pumpMessagesUntil([&] { return p.item("Vocal mic") != nullptr; }, 5000));
    EXPECT_EQ(p.renamed, std::vector<int>{mono1});
    EXPECT_EQ(p.refreshes, 1);
    EXPECT_TRUE(p.chosen.empty()) << "the right click chose nothing";
    EXPECT_TRUE(OpenPicker::menuOpen());

    // A row that cannot be renamed ignores the right click altogether.
    OpenPicker::click(*p.item("In 1+2"), right);
    // Lets any delayed reaction to the click run first; otherwise the unchanged counts would prove
    // little.
    flushMessages();
    EXPECT_EQ(p.renamed.size(), 1u);
    EXPECT_TRUE(p.chosen.empty());
}

TEST(OutputPickerHolder, TheKeyboardWalksAndTogglesRowsInPlaceAndAScreenReaderHearsThem)
{
    ScreenReaderRunning reader;
    OpenPicker p(true);
    reader.listensTo(p.host);
    auto* top = p.row<Header>("Hardware");
    ASSERT_NE(top, nullptr);
    auto* topWindow = top->getTopLevelComponent();
    // Groups in the order of their first row; "None" stays outside every group.
    std::vector<juce::String> titles;
    for (const auto& [title, ticked] : accessibleRows(*topWindow))
        titles.push_back(title);
    // "Application" has no rows and therefore gets no header. The rows inside the groups are
    // absent because their submenus are still closed.
    EXPECT_EQ(titles, (std::vector<juce::String>{"None", "Hardware", "Bus"}));

    ASSERT_TRUE(p.openGroup("Hardware"));
    // The group opens in a window of its own, so its rows and key presses are handled there and
    // not in topWindow.
    auto* sub = p.item("In 2")->getTopLevelComponent();
    const auto rows = accessibleRows(*sub);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], std::make_pair(juce::String("In 1"), true));
    EXPECT_EQ(rows[1], std::make_pair(juce::String("In 2"), false));

    auto* peer = sub->getPeer();
    auto press = [&](int key) { return peer->handleKeyPress(juce::KeyPress(key)); };
    // True once the text has been spoken `times` times in all.
    auto heard = [&](const std::string& text, long times = 1)
    {
        return pumpMessagesUntil(
            [&]
            {
                // Matches whole texts over everything spoken so far. "In 2, checked" therefore
                // does not count as "In 2", and a repeated phrase needs a higher times value.
                const auto spoken = reader.spokenTexts(0);
                return std::count(spoken.begin(), spoken.end(), text) >= times;
            },
            5000);
    };
    // Each row is read out as the highlight reaches it, with its tick.
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_TRUE(heard("In 1, checked"));
    EXPECT_TRUE(press(juce::KeyPress::downKey));
    EXPECT_TRUE(heard("In 2"));
    ASSERT_TRUE(p.item("In 2") != nullptr && p.item("In 2")->isItemHighlighted());
    saveArtefact(topWindow->createComponentSnapshot(topWindow->getLocalBounds()), "routing-picker-groups");
    saveArtefact(sub->createComponentSnapshot(sub->getLocalBounds()), "routing-picker-hardware");

    juce::Component::SafePointer<juce::Component> window(sub);
    EXPECT_TRUE(press(juce::KeyPress::returnKey));
    EXPECT_EQ(p.chosen, std::vector<int>{mono2});
    EXPECT_TRUE(window != nullptr && window->isShowing()) << "the menu stays open";
    EXPECT_TRUE(p.item("In 2")->getAccessibilityHandler()->getCurrentState().isChecked());
    // Moves off In 2 and back, so that the row is read again with its new tick. "In 1, checked"
    // was already spoken once, hence the count of 2.
    press(juce::KeyPress::upKey);
    EXPECT_TRUE(heard("In 1, checked", 2));
    press(juce::KeyPress::downKey);
    EXPECT_TRUE(heard("In 2, checked")) << "the new tick is read out";

    // The screen reader's press toggles in place as well.
    p.item("In 1")->getAccessibilityHandler()->getActions().invoke(juce::AccessibilityActionType::press);
    // The selection was {1, 2} by now, so choosing In 1 again leaves {2}.
    EXPECT_EQ(p.chosen.back(), mono1);
    EXPECT_FALSE(p.item("In 1")->getAccessibilityHandler()->getCurrentState().isChecked());
    EXPECT_TRUE(window != nullptr);
}

TEST(OutputPickerHolder, AGroupIsTickedOnlyThroughASelectedRowOfItsOwn)
{
    OpenPicker p(true);
    // Takes a new snapshot on each call, so it shows the selection last given to setItems without
    // reopening the menu.
    auto ticked = [&](const char* title)
    {
        auto* header = p.row<Header>(title);
        auto image = header->createComponentSnapshot(header->getLocalBounds());
        // The tick is drawn in the row's left margin, where an unticked row has only the background.
        const auto background = image.getPixelAt(2, image.getHeight() / 2);
        // Starts to the right of the sampled column and skips four pixels at the top and bottom,
        // so that the row's edges are not mistaken for a tick.
        for (int x = 4; x < 24; ++x)
            for (int y = 4; y < image.getHeight() - 4; ++y)
                if (image.getPixelAt(x, y) != background)
                    return true;
        return false;
    };
    EXPECT_TRUE(ticked("Hardware")) << "In 1 is selected";
    EXPECT_FALSE(ticked("Bus")) << "Bus 2 is disabled and nothing in the group is selected";

    // Selecting None (outside every group) ticks no header; selecting a bus ticks the Bus header.
    p.picker->setItems(OpenPicker::rows(), {none});
    // None has id 17, above bus1, yet groupOf gives it -1, so neither header may count it as its
    // own.
    EXPECT_FALSE(ticked("Hardware"));
    EXPECT_FALSE(ticked("Bus"));
    p.picker->setItems(OpenPicker::rows(), {bus1});
    EXPECT_TRUE(ticked("Bus"));
}
