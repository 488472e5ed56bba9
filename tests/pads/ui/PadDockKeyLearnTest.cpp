// Key learn in the pad listing with key events from the display server, as a user's keyboard sends them.
#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "pads/ui/PadDock.h"
#include "pads/ui/PadMenus.h"
#include "setup/KeyCommands.h"
#include "support/MainWindowOnScreen.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"

namespace
{
class PadDockKeyLearn : public WindowManagedTest
{
};
} // namespace

TEST_F(PadDockKeyLearn, AKeyPressedAfterKeyLearnFromThePadsMenuBecomesThePadsKey)
{
    TempHome home;
    MainWindowOnScreen shown({1400, 800});
    auto* main = shown.main;
    ASSERT_TRUE(shown.toFrontAndFocused());
    main->setPadsPinned(true);
    auto* dock = main->getPadDock();
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(pumpMessagesUntil([dock] { return dock->isShowing(); }));
    // A letter that no key command uses.
    int letter = 'A';
    while (KeyCommands::commandForKey(main->commandRegistry(), juce::KeyPress(letter)).isNotEmpty())
        ++letter;
    ASSERT_LE(letter, 'Z');
    const auto& pad = main->getEngine().samplePads().pad(9);
    main->getEngine().samplePads().setPadKey(9, 0);

    auto* handle = shown.window.getPeer()->getNativeHandle();
    unsigned long xTime = 1000;
    const auto lower = (unsigned long) (letter - 'A' + 'a');
    // The window manager's focus may arrive late and move the keys elsewhere: the listing takes the focus
    // back until the key reaches it.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            if (pad.key == letter)
                return true;
            if (dock->getKeyLearnPad() < 0)
                dock->handleMenuResult(9, PadMenus::keyLearn);
            else if (!dock->hasKeyboardFocus(false))
                dock->grabKeyboardFocus();
            X11Support::sendKey(handle, lower, true, xTime += 30);
            X11Support::sendKey(handle, lower, false, xTime += 30);
            return false;
        },
        10000));
    EXPECT_EQ(pad.key, letter) << "stored as the upper-case letter";
    EXPECT_EQ(dock->getKeyLearnPad(), -1);
    EXPECT_FALSE(dock->row(9).awaitingKey);
}
