#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "support/MessagePump.h"
#include "support/PlaceNotice.h"
#include "support/WindowSettling.h"
#include "support/WindowManagedTest.h"

namespace
{
// A window with the desktop's title bar, in front, whose one button the menus open from.
class PopupMenuFocus : public WindowManagedTest
{
protected:
    PopupMenuFocus()
    {
        juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
        window.setUsingNativeTitleBar(true);
        window.setContentNonOwned(&button, false);
        window.centreWithSize(300, 200);
        window.setVisible(true);
        window.toFront(true);
    }

    ~PopupMenuFocus() override
    {
        window.setVisible(false);
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    TessaroLookAndFeel lookAndFeel;
    juce::DocumentWindow window{"Menus", juce::Colours::black, juce::DocumentWindow::closeButton, true};
    juce::TextButton button{"More"};
};
} // namespace

// Guards against menus that open nothing after another program's window took the focus: the framework
// closes a menu at its first tick while none of the program's windows is focused, and a screen
// reader's press (or a click the window manager has not yet turned into focus) brings none.
TEST_F(PopupMenuFocus, AMenuOpenedWhileAnotherProgramHasTheFocusStaysOpen)
{
    // The window holds the X focus and the framework has taken it in, so that losing it is seen too. The
    // framework's own view is asked first: asking the display server reads the focus event into the
    // connection's queue, where the framework, which waits on the socket, never finds it, and a window
    // of an earlier test that went while in front leaves the framework believing the program is in front.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            return juce::Component::getCurrentlyFocusedComponent() != nullptr &&
                   juce::Process::isForegroundProcess() && window.getPeer() != nullptr &&
                   window.getPeer()->isFocused();
        },
        20000));
    ASSERT_TRUE(WindowSettling::waitUntilFramed(window));

    {
        X11Support::ForeignFocus other;
        ASSERT_TRUE(other.holdsFocus());
        // The framework hears that another program took the focus only if it had heard the focus arrive,
        // which a loaded window manager can hand over before the framework listens; what counts is that
        // the other program holds the focus, so the menu opens either way once the framework has had
        // the time to hear of it.
        pumpMessagesUntil([] { return !juce::Process::isForegroundProcess(); }, 4000);

        juce::PopupMenu menu;
        menu.addItem(1, "Rename");
        menu.addItem(2, "Delete");
        bool answered = false;
        menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&button),
                           [&answered](int) { answered = true; });
        // The framework looks twenty times a second; half a second is ten of its looks.
        pumpMessages(500);
        EXPECT_FALSE(answered) << "the menu closed itself";
        EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "no menu is open";
        pumpMessagesUntil([&answered] { return answered; }, 5000);
    }
}

// Guards the first click into a window that was not in front: the window manager then tells the window
// again where it stands, unmoved, and the framework took that for a drag of the title bar and closed the
// menu the click had opened. A real move (the title bar dragged) still closes it.
TEST_F(PopupMenuFocus, AMenuStaysOpenThroughARepeatedPlaceNoticeAndClosesWhenTheWindowMoves)
{
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            return juce::Process::isForegroundProcess() && window.getPeer() != nullptr &&
                   window.getPeer()->isFocused();
        },
        20000));
    ASSERT_TRUE(WindowSettling::waitUntilFramed(window));
    void* const native = window.getPeer()->getNativeHandle();

    struct OpenMenu
    {
        bool answered = false;
        explicit OpenMenu(juce::Component& target)
        {
            juce::PopupMenu menu;
            menu.addItem(1, "Rename");
            menu.addItem(2, "Delete");
            menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&target),
                               [this](int) { answered = true; });
        }
    };
    // The window manager's notice from when it framed the window, once more, with no menu open; a key
    // sent after it arrives after it, so once the key is seen the notice has been taken in.
    struct KeySeen final : juce::KeyListener
    {
        bool seen = false;
        bool keyPressed(const juce::KeyPress&, juce::Component*) override { return seen = true; }
    } key;
    button.addKeyListener(&key);
    ASSERT_TRUE(X11Support::sendPlaceNotice(native, 0, 0));
    unsigned long xTime = 1000;
    // The window manager's focus can reach the window after the button took the keys: keep at it.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            if (key.seen)
                return true;
            if (!button.hasKeyboardFocus(false))
                button.grabKeyboardFocus();
            X11Support::sendKey(native, 'x', true, xTime += 30);
            X11Support::sendKey(native, 'x', false, xTime += 30);
            pumpMessages(50);
            return key.seen;
        },
        20000))
        << "no key arrived";
    button.removeKeyListener(&key);

    const struct
    {
        const char* what;
        int dx;
        bool staysOpen;
    } cases[] = {{"the same place again", 0, true}, {"a new place", 9, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        OpenMenu menu(button);
        ASSERT_GT(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "no menu opened";
        ASSERT_TRUE(X11Support::sendPlaceNotice(native, c.dx, 0));
        if (c.staysOpen)
        {
            // The framework looks twenty times a second; half a second is ten of its looks.
            pumpMessages(500);
            EXPECT_FALSE(menu.answered) << "the menu closed itself";
            juce::PopupMenu::dismissAllActiveMenus();
        }
        EXPECT_TRUE(pumpMessagesUntil([&] { return menu.answered; }, 20000)) << "the menu stayed open";
    }
}
