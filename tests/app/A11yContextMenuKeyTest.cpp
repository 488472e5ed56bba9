/*
 * Checks that the context menu keys give the focused control one right click within its bounds, or
 * run its own menu action, and that a window can claim the key for itself. The fixture opens a
 * window with one clickable target and registers the key object as a focus listener; focusing a
 * control attaches that object to the control's window. Tests then send a key and pump messages,
 * because the click is posted and not made inside the key press. Without a display they are
 * skipped. The last test covers focus moving from a window's frame into its content.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11y.h"
#include "app/A11yContextMenuKey.h"
#include "app/A11yProxy.h"
#include "app/A11yWindowFocusForwarder.h"
#include "support/DisplayLock.h"
#include "support/FakeSessionBus.h"
#include "support/FakeSpeechServer.h"
#include "support/MessagePump.h"
#include "support/ScreenReaderRunning.h"
#include "support/SpeakingWindow.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

namespace
{
const juce::KeyPress shiftF10(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);

// What one right click looked like when it arrived. The pop-up point is copied inside the handler
// because it follows the mouse again once that moves, so a later read could give another place.
struct Click
{
    juce::Point<float> screenPosition;
    juce::ModifierKeys mods;
    juce::int64 time = 0;
    int clickCount = 0;
    juce::Point<float> popupPointThen;
};

/** A control that only reacts to right clicks. */
struct RightClickTarget : juce::Component
{
    RightClickTarget() { setWantsKeyboardFocus(true); }

    void mouseDown(const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown())
            clicks.push_back({e.getScreenPosition().toFloat(), e.mods, e.eventTime.toMilliseconds(),
                              e.getNumberOfClicks(), A11y::popupPoint()});
    }

    std::vector<Click> clicks;
};

/** The top-level window; records the keys that nobody below it used, and claims the keys its claim
    answers true for. */
struct TopWindow : juce::Component, A11y::ContextMenuKey::Claim
{
    bool keyPressed(const juce::KeyPress& key) override
    {
        // Recording without using the key keeps the result of handleKeyPress meaningful: true then
        // means that something other than this window took it.
        unusedKeys.add(key);
        return false;
    }
    bool claimsKey(const juce::KeyPress& key) override
    {
        // Noted before the answer is worked out, so a test can tell "not asked" from "asked and
        // declined". An unset claim counts as declining.
        claimSaw.add(key);
        return claim && claim(key);
    }
    juce::Array<juce::KeyPress> unusedKeys;
    juce::Array<juce::KeyPress> claimSaw;
    std::function<bool(const juce::KeyPress&)> claim;
};

/** A session bus that reports a running screen reader, speech that records what is said, and the
    session window the test's window speaks through. */
struct ListeningScreenReader
{
    FakeSpeechServer speech;
    ScreenReaderAnswer answer;
    SpeakingWindow session;

    int timesSaid(const std::string& text) const
    {
        // Counts whole-text matches, so a longer sentence containing the text is not counted.
        int n = 0;
        for (const auto& s : speech.spoken())
            n += s.text == text ? 1 : 0;
        return n;
    }
};

class ContextMenuKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip leaves SetUp at once and the test body does not run. GoogleTest still calls
        // TearDown, where removing a listener that was not added does nothing.
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "no display (ctest runs under xvfb-run)";

        X11Support::tolerateXErrors();
        // The mouse is parked outside the window, so a pop-up point found on the target cannot
        // have come from the mouse position.
        juce::Desktop::setMousePosition(farMouse);
        window.setBounds(200, 150, 400, 300);
        window.addAndMakeVisible(target);
        target.setBounds(40, 40, 120, 30);
        window.addToDesktop(0);
        window.setVisible(true);
        // Must come before the first focus(): that waits for the attached mark, which the key
        // object sets on hearing of a focus change.
        juce::Desktop::getInstance().addFocusChangeListener(&key);
        ASSERT_TRUE(focus(target));
    }

    void TearDown() override
    {
        // The listener is a member of the fixture, so it is taken off the desktop before it is
        // destroyed. The short pump lets messages still queued run while the window and target
        // exist.
        juce::Desktop::getInstance().removeFocusChangeListener(&key);
        pumpMessages(20);
    }

    bool focus(juce::Component& c)
    {
        auto* top = c.getTopLevelComponent();
        // Waits for two things: the control holds the focus itself, and its window carries the
        // attached mark. A key pressed before the mark is there would not reach the key object.
        // The grab is repeated on each pass because the window system may grant focus late.
        return pumpMessagesUntil(
            [&]
            {
                if (!c.hasKeyboardFocus(false))
                    c.grabKeyboardFocus();
                return c.hasKeyboardFocus(false) &&
                       top->getProperties().contains(A11y::ContextMenuKey::attachedProperty);
            });
    }

    bool press(const juce::KeyPress& k, juce::Component* top = nullptr)
    {
        // Goes straight to the window's peer, without the display server, and returns whether any
        // listener or component used the key. It is delivered to whatever has the focus, so
        // focus() comes first.
        return (top != nullptr ? top : &window)->getPeer()->handleKeyPress(k);
    }

    static constexpr juce::Point<int> farMouse{5, 5};

    // First, so that it is released after the window has gone.
    DisplayLock displayLock;
    A11y::ContextMenuKey key;
    TopWindow window;
    RightClickTarget target;
};
} // namespace

TEST_F(ContextMenuKeyTest, ShiftF10RightClicksTheControlAndThePopupOpensThereUntilTheMouseMoves)
{
    // Shift is still held while the posted click runs, as the keyboard layer records it.
    const auto modifiersBefore = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    ASSERT_TRUE(press(shiftF10));
    // The result is kept instead of asserted here: a failing ASSERT returns at once and would
    // leave the changed global modifiers to the tests that follow.
    const bool clicked = pumpMessagesUntil([&] { return target.clicks.size() == 1; });
    const auto modifiersAfter = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = modifiersBefore;
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(modifiersAfter.isShiftDown()) << "the held Shift was not given back";

    const auto& click = target.clicks[0];
    EXPECT_TRUE(target.getScreenBounds().toFloat().contains(click.screenPosition))
        << click.screenPosition.toString();
    EXPECT_TRUE(click.mods.isRightButtonDown());
    EXPECT_FALSE(click.mods.isShiftDown()) << "the Shift of Shift+F10 reached the control";
    // Two readings of the point: the one taken inside the click handler, and the current one after
    // the click is over.
    EXPECT_EQ(click.popupPointThen, click.screenPosition);
    EXPECT_EQ(A11y::popupPoint(), click.screenPosition) << "the mouse has not moved, the point holds";

    EXPECT_TRUE(target.hasKeyboardFocus(false));
    EXPECT_TRUE(target.getMouseClickGrabsKeyboardFocus()) << "the click-takes-focus flag was not restored";

    // Three pixels are enough to count as a move. The wait is needed because the new position must
    // first be reported by the desktop.
    const auto moved = farMouse + juce::Point<int>(3, 0);
    juce::Desktop::setMousePosition(moved);
    ASSERT_TRUE(pumpMessagesUntil([&] { return juce::Desktop::getMousePosition() == moved; }));
    EXPECT_EQ(A11y::popupPoint(), moved.toFloat()) << "pop-ups follow the mouse again";
}

// Runs a table of key and claim combinations through the same window. A key that opens a menu is
// reported as used and makes one click; any other is reported as unused, makes no click and
// reaches the window's keyPressed.
TEST_F(ContextMenuKeyTest, OnlyPlainShiftF10CountsAndTheWindowCanClaimIt)
{
    using MK = juce::ModifierKeys;
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        int claim; // -1 none, else its answer
        bool opensMenu;
    };
    const Case cases[] = {
        {"Shift+F10", shiftF10, -1, true},
        {"Ctrl+Shift+F10", {juce::KeyPress::F10Key, MK::shiftModifier | MK::ctrlModifier, 0}, -1, false},
        {"Alt+Shift+F10", {juce::KeyPress::F10Key, MK::shiftModifier | MK::altModifier, 0}, -1, false},
        {"F10", {juce::KeyPress::F10Key, 0, 0}, -1, false},
        {"Shift+F9", {juce::KeyPress::F9Key, MK::shiftModifier, 0}, -1, false},
        {"Shift+F10 claimed by the window", shiftF10, 1, false},
        {"Shift+F10 left by the window", shiftF10, 0, true},
    };

    for (const auto& c : cases)
    {
        window.claimSaw.clear();
        window.claim = nullptr;
        // The answer is copied into the lambda: 1 claims the key, 0 is asked and lets it go. With
        // -1 the claim stays null.
        if (c.claim >= 0)
            window.claim = [answer = c.claim == 1](const juce::KeyPress&) { return answer; };

        target.clicks.clear();
        window.unusedKeys.clear();
        const bool used = press(c.key);
        // The key posts its click; a marker posted after it is delivered once the click has been.
        ASSERT_TRUE(pumpPostedMessages()) << c.name;

        EXPECT_EQ(used, c.opensMenu) << c.name;
        EXPECT_EQ(target.clicks.size(), c.opensMenu ? 1u : 0u) << c.name;
        // A key that is not taken goes on, unchanged, to the components above the focused control.
        EXPECT_EQ(window.unusedKeys.contains(c.key), !c.opensMenu) << c.name;
        // Rows with a claim all press Shift+F10, so this proves that the window was asked, also
        // where it declined.
        if (c.claim >= 0)
            EXPECT_TRUE(window.claimSaw.contains(shiftF10)) << c.name;
    }
}

// A window's claim on Shift+F10 (a key learn waiting in it) is its own: another window beside it still
// opens its menus, and the claim is asked only for keys pressed inside its window.
TEST_F(ContextMenuKeyTest, EachWindowsClaimHoldsInThatWindowOnly)
{
    TopWindow other;
    RightClickTarget otherTarget;
    // Starts at x = 650, right of the first window, which ends at 600, so neither covers the
    // other.
    other.setBounds(650, 150, 300, 200);
    other.addAndMakeVisible(otherTarget);
    otherTarget.setBounds(30, 30, 100, 30);
    other.addToDesktop(0);
    other.setVisible(true);
    other.claim = [](const juce::KeyPress&) { return true; };

    // Showing the second window may have moved the focus, so it is put back before the key is
    // pressed.
    ASSERT_TRUE(focus(target));
    EXPECT_TRUE(press(shiftF10));
    ASSERT_TRUE(pumpMessagesUntil([&] { return target.clicks.size() == 1; }));
    EXPECT_TRUE(other.claimSaw.isEmpty()) << "the other window was asked about a key pressed here";
    EXPECT_TRUE(window.claimSaw.contains(shiftF10));

    // Forgets the first press, so that the empty list checked below speaks for the second one
    // alone.
    window.claimSaw.clear();
    ASSERT_TRUE(focus(otherTarget));
    EXPECT_FALSE(press(shiftF10, &other));
    EXPECT_TRUE(other.claimSaw.contains(shiftF10));
    EXPECT_TRUE(other.unusedKeys.contains(shiftF10)) << "a claimed key goes on to the window";
    EXPECT_TRUE(otherTarget.clicks.empty());
    EXPECT_TRUE(window.claimSaw.isEmpty());
    // Hands the focus back to the fixture's window before the local window and its target are
    // destroyed.
    ASSERT_TRUE(focus(target));
}

TEST_F(ContextMenuKeyTest, QuickPressesAreNeverTakenForADoubleClick)
{
    ASSERT_TRUE(press(shiftF10));
    // Pressed again without pumping in between, so the second press comes before the first click
    // has been delivered.
    ASSERT_TRUE(press(shiftF10));
    ASSERT_TRUE(pumpMessagesUntil([&] { return target.clicks.size() == 2; }));

    // The spacing is measured on the event times the control sees. JUCE counts clicks that follow
    // closely at one place as a double click, which a control may treat differently from two
    // single ones.
    EXPECT_GE(target.clicks[1].time - target.clicks[0].time, A11y::ContextMenuKey::minClickSpacingMs);
    EXPECT_EQ(target.clicks[0].clickCount, 1);
    EXPECT_EQ(target.clicks[1].clickCount, 1);
}

// Sends real key events through the display server, since a held key shows there as further
// presses without a release. The calls to press() in the other tests carry no release.
TEST_F(ContextMenuKeyTest, HeldApplicationsKeyOpensOneMenuAndANewPressAnother)
{
    auto* handle = window.getPeer()->getNativeHandle();
    unsigned long xTime = 1000;
    // Each event is stamped 50 later than the one before: the first press is at 1050, the two
    // repeats at 1150 and 1200 after a first one at 1100.
    auto sendMenu = [&](bool down) { return X11Support::sendMenuKey(handle, down, xTime += 50); };

    ASSERT_TRUE(sendMenu(true));
    // A key event and its menu's click are a round trip through the display server: on a loaded
    // machine that takes longer than the usual wait.
    ASSERT_TRUE(pumpMessagesUntil([&] { return target.clicks.size() == 1; }, 10000));

    // Auto-repeat of the held key.
    ASSERT_TRUE(sendMenu(true));
    ASSERT_TRUE(sendMenu(true));
    // A click that must not come has no event to wait for, so a fixed time is pumped before
    // counting.
    pumpMessages(200);
    EXPECT_EQ(target.clicks.size(), 1u);

    // The release ends the hold. Without it the next press would look like one more repeat.
    ASSERT_TRUE(sendMenu(false));
    pumpMessages(50);
    ASSERT_TRUE(sendMenu(true));
    ASSERT_TRUE(pumpMessagesUntil([&] { return target.clicks.size() == 2; }, 10000));
    ASSERT_TRUE(sendMenu(false));
    pumpMessages(50);
    EXPECT_FALSE(target.clicks[1].mods.isShiftDown());
}

TEST_F(ContextMenuKeyTest, ControlScrolledMostlyOutOfItsViewportIsScrolledIntoViewFirst)
{
    juce::Viewport viewport;
    juce::Component content;
    RightClickTarget inner;
    window.addAndMakeVisible(viewport);
    viewport.setBounds(200, 20, 150, 100);
    // Hides both scroll bars but still allows scrolling, so the view keeps its full 150 by 100
    // pixels and the sums below hold.
    viewport.setScrollBarsShown(false, false, true, true);
    content.setSize(150, 400);
    // False leaves the content's ownership here: it is a local object, and the viewport must not
    // delete it.
    viewport.setViewedComponent(&content, false);
    content.addAndMakeVisible(inner);
    inner.setBounds(10, 94, 80, 12); // 6 pixels of its 12 in view
    ASSERT_TRUE(focus(inner));

    ASSERT_TRUE(press(shiftF10));
    ASSERT_TRUE(pumpMessagesUntil([&] { return inner.clicks.size() == 1; }));

    // The control spans 94 to 106 in the content and the view ends at 100, so moving down by 6
    // just brings its lower edge in.
    EXPECT_EQ(viewport.getViewPosition(), juce::Point<int>(0, 6)) << "scrolled by the least amount";
    EXPECT_EQ(A11y::visibleScreenArea(inner), inner.getScreenBounds());
    EXPECT_TRUE(inner.getScreenBounds().toFloat().contains(inner.clicks[0].screenPosition));
}

TEST_F(ContextMenuKeyTest, ListBoxMenuOpensOnItsSelectedRowScrolledIntoView)
{
    struct Model : juce::ListBoxModel
    {
        int getNumRows() override { return 50; }
        void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}
        void listBoxItemClicked(int row, const juce::MouseEvent& e) override
        {
            if (e.mods.isRightButtonDown())
                rightClickedRows.add(row);
        }
        juce::Array<int> rightClickedRows;
    } model;

    // The list box keeps a plain pointer to the model, which is declared first and therefore
    // outlives it.
    juce::ListBox list("list", &model);
    list.setRowHeight(20);
    window.addAndMakeVisible(list);
    list.setBounds(200, 100, 150, 100);
    list.selectRow(30, true);
    // The view shows 5 rows of 20 pixels, and row 30 starts at 600. Selecting it without scrolling
    // and going back to the top makes sure that it is out of sight when the key is pressed.
    list.getViewport()->setViewPosition(0, 0);
    ASSERT_TRUE(focus(list));

    ASSERT_TRUE(press(shiftF10));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !model.rightClickedRows.isEmpty(); }));
    // Exactly one entry: the click went to the selected row, not to the first visible one or the
    // middle of the list.
    EXPECT_EQ(model.rightClickedRows, juce::Array<int>({30}));
    EXPECT_TRUE(list.getSelectedRows().contains(30)) << "the right click changed the selection";
}

TEST_F(ContextMenuKeyTest, ProxyOverAPaintedItemReachesItsOwnerOrItsOwnMenuAction)
{
    RightClickTarget owner;
    window.addAndMakeVisible(owner);
    owner.setBounds(20, 150, 200, 100);

    A11y::Proxy painted("Insert 3", "", {});
    owner.addAndMakeVisible(painted);
    painted.setBounds(100, 40, 50, 20);

    // trigger() is called directly, without key or focus, and the click is checked without
    // pumping: it has to arrive before the call returns.
    A11y::ContextMenuKey::trigger(&painted);
    ASSERT_EQ(owner.clicks.size(), 1u) << "a click on a proxy must land on what paints the item";
    // The owner receives the click, but at the proxy's place, so it can tell which painted item
    // was meant.
    EXPECT_TRUE(painted.getScreenBounds().toFloat().contains(owner.clicks[0].screenPosition));

    int menusShown = 0;
    A11y::Proxy withMenu("Insert 4", "", {.onShowMenu = [&] { ++menusShown; }});
    owner.addAndMakeVisible(withMenu);
    withMenu.setBounds(10, 10, 40, 20);

    A11y::ContextMenuKey::trigger(&withMenu);
    EXPECT_EQ(menusShown, 1);
    EXPECT_EQ(owner.clicks.size(), 1u) << "an item with its own menu action is not clicked";
    // No click took place here, yet the point is still set, to the middle of the proxy, so that a
    // menu opened by the action appears there.
    EXPECT_EQ(A11y::popupPoint(), withMenu.getScreenBounds().getCentre().toFloat());
}

TEST_F(ContextMenuKeyTest, ScreenReaderHearsNoMenuHereOnlyWhenNothingOpened)
{
    ListeningScreenReader reader;
    reader.session.speaksFor(window);

    struct MenuOnRightClick : juce::Component
    {
        MenuOnRightClick() { setWantsKeyboardFocus(true); }
        void mouseDown(const juce::MouseEvent& e) override
        {
            if (!e.mods.isRightButtonDown())
                return;
            menu.addItem(1, "Rename");
            // Opens at the pop-up point as a control would, on an area of one pixel. The menu is
            // asynchronous, so the handler returns before it is closed.
            menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(
                juce::Rectangle<int>(1, 1).withPosition(A11y::popupPoint().toInt())));
        }
        juce::PopupMenu menu;
    } withMenu;
    window.addAndMakeVisible(withMenu);
    withMenu.setBounds(40, 120, 120, 30);

    ASSERT_TRUE(focus(withMenu));
    ASSERT_TRUE(press(shiftF10));
    // Silence can only be checked after waiting for some time.
    pumpMessages(700);
    EXPECT_EQ(reader.timesSaid("No menu here"), 0) << "a menu opened";
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages(100);
    // The menu took the display's keyboard focus from the window. When the window gets it back, the
    // framework hands it to the control that had it before: heard before the focus moves on, or a late
    // return takes it from the next control while its check waits.
    ASSERT_TRUE(X11Support::giveServerFocus(window.getPeer()->getNativeHandle()));
    ASSERT_TRUE(WindowSettling::pumpUntil(window, [&] { return withMenu.hasKeyboardFocus(false); }))
        << "the focus never came back to the window after its menu closed";

    // The target reacts to right clicks but opens nothing.
    // Heard no sooner than the check's delay after the key; the time is taken when it is heard, since a
    // slow message on a loaded machine can hold the pump well past any fixed wait.
    ASSERT_TRUE(focus(target));
    // Taken before the press, so the measured time includes the whole delay and slow delivery can
    // only lengthen it.
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(press(shiftF10));
    ASSERT_TRUE(pumpMessagesUntil([&] { return reader.timesSaid("No menu here") == 1; }, 10000));
    EXPECT_GE(std::chrono::steady_clock::now() - pressed,
              std::chrono::milliseconds(A11y::ContextMenuKey::menuCheckDelayMs))
        << "said before the check's delay was up";

    // Nothing visible to click: said at once.
    juce::Component hidden;
    hidden.setWantsKeyboardFocus(true);
    window.addAndMakeVisible(hidden);
    // The component counts as visible, but it ends at -30 in both directions, wholly outside the
    // window, so no point of it can be clicked.
    hidden.setBounds(-50, -50, 20, 20);
    A11y::ContextMenuKey::trigger(&hidden);
    ASSERT_TRUE(pumpMessagesUntil([&] { return reader.timesSaid("No menu here") == 2; }, 10000));
}

TEST_F(ContextMenuKeyTest, LetsGoOfEveryWindowWhenDestroyed)
{
    // Held by pointer so that it can be destroyed in the middle of the test while the fixture's
    // own key object lives on.
    auto second = std::make_unique<A11y::ContextMenuKey>();
    // The fixture's key object has already set this mark. With it removed, finding it again proves
    // that the second object attached itself.
    window.getProperties().remove(A11y::ContextMenuKey::attachedProperty);
    // Called by hand, since the second object is not registered with the desktop and would hear of
    // no focus change.
    second->globalFocusChanged(&target);
    ASSERT_TRUE(window.getProperties().contains(A11y::ContextMenuKey::attachedProperty));

    second.reset();
    EXPECT_FALSE(window.getProperties().contains(A11y::ContextMenuKey::attachedProperty));

    // The first listener still hears the key; the destroyed one left no dangling listener behind.
    ASSERT_TRUE(press(shiftF10));
    ASSERT_TRUE(pumpMessagesUntil([&] { return target.clicks.size() == 1; }));
    // Leaves time for a second click to show up, which would mean that two listeners had answered
    // the key.
    pumpMessages(100);
    EXPECT_EQ(target.clicks.size(), 1u);
}

TEST(A11yWindowFocusForwarder, FocusOnAWindowFrameMovesIntoItsContent)
{
    // This test does not use the fixture, so it repeats the display check and the set-up it needs.
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display (ctest runs under xvfb-run)";

    X11Support::tolerateXErrors();
    DisplayLock displayLock;
    A11y::WindowFocusForwarder forwarder;
    juce::Desktop::getInstance().addFocusChangeListener(&forwarder);

    juce::DocumentWindow window("Mixer", juce::Colours::black, 0);
    auto* content = new juce::Component();
    // Declared after the window, so it is destroyed first and takes itself out of its parent. The
    // content, in contrast, is deleted by the window that owns it.
    juce::TextEditor field;
    content->addAndMakeVisible(field);
    field.setBounds(10, 10, 100, 24);
    content->setSize(300, 200);
    window.setContentOwned(content, true);
    window.setBounds(100, 100, 300, 220);
    window.setVisible(true);
    window.addToDesktop();

    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            // True also counts focus held by a child, so the grab is not repeated once the focus
            // has gone inside. The result below asks for the field itself.
            if (!window.hasKeyboardFocus(true))
                window.grabKeyboardFocus();
            return field.hasKeyboardFocus(false);
        }))
        << "focus stayed on the window frame";
}
