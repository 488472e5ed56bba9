#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "support/MessagePump.h"
#include "support/WindowManagedTest.h"

namespace
{
class PopupMenuFocus : public WindowManagedTest
{
};
} // namespace

// Guards against menus that open nothing after another program's window took the focus: the framework
// closes a menu at its first tick while none of the program's windows is focused, and a screen
// reader's press (or a click the window manager has not yet turned into focus) brings none.
TEST_F(PopupMenuFocus, AMenuOpenedWhileAnotherProgramHasTheFocusStaysOpen)
{
    TessaroLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    juce::DocumentWindow window("Menus", juce::Colours::black, juce::DocumentWindow::closeButton, true);
    juce::TextButton button("More");
    window.setUsingNativeTitleBar(true);
    window.setContentNonOwned(&button, false);
    window.centreWithSize(300, 200);
    window.setVisible(true);
    window.toFront(true);
    // The window holds the X focus and the framework has taken it in, so that losing it is seen too.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            return juce::Process::isForegroundProcess() && window.getPeer() != nullptr &&
                   window.getPeer()->isFocused() &&
                   juce::Component::getCurrentlyFocusedComponent() != nullptr;
        },
        20000));

    {
        X11Support::ForeignFocus other;
        ASSERT_TRUE(other.holdsFocus());
        ASSERT_TRUE(pumpMessagesUntil([] { return !juce::Process::isForegroundProcess(); }, 20000))
            << "the program still counts itself in front";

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
    window.setVisible(false);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
