// The main window's floating windows once the user has closed them, under a real window manager: a
// closed window, kept or not, holds no native window on the desktop, and one that is kept opens again
// where it was.
#include <gtest/gtest.h>

#include "support/Alerts.h"
#include "support/FloatingWindows.h"
#include "support/MessagePump.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"

#include <memory>

namespace
{
class MainComponentClosedWindows : public WindowManagedTest
{
};

/** The program's windows with a native window of their own; a tooltip the pointer raised is none. */
int windowsOnTheDesktop()
{
    int count = 0;
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        count +=
            dynamic_cast<juce::TopLevelWindow*>(&juce::ComponentPeer::getPeer(i)->getComponent()) != nullptr;
    return count;
}
} // namespace

// Guards against windows that closing only hid: each kept its native window on the desktop, and with
// it the framework's frame timer, which woke the resting program a hundred times a second for as long
// as it ran.
TEST_F(MainComponentClosedWindows, AClosedWindowLeavesTheDesktopAndAKeptOneOpensAgainWhereItWas)
{
    for (const auto& c : floatingWindows())
    {
        SCOPED_TRACE(c.name);
        TempHome home;
        auto main = std::make_unique<SessionMain>();
        const int before = windowsOnTheDesktop();
        c.open(*main);
        auto* window = c.window(*main);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WindowSettling::waitUntilFramed(*window));
        ASSERT_TRUE(WindowSettling::pumpUntil(
            *window, [&] { return WindowSettling::isWhereTheFrameworkThinks(*window); }));
        EXPECT_EQ(windowsOnTheDesktop(), before + 1);
        const auto shownAt = window->getScreenBounds();
        const auto framedAt = WindowSettling::framedOnServer(*window);

        // As the window manager's close button asks it.
        window->getPeer()->handleUserClosingWindow();
        ASSERT_TRUE(pumpPostedMessages());
        EXPECT_EQ(windowsOnTheDesktop(), before) << "a closed window keeps a native window";
        auto* kept = c.window(*main);
        if (kept == window)
        {
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(window->getPeer(), nullptr);
            c.open(*main);
            ASSERT_EQ(c.window(*main), window);
            ASSERT_TRUE(WindowSettling::waitUntilFramed(*window));
            EXPECT_TRUE(WindowSettling::pumpUntil(
                *window, [&] { return WindowSettling::framedOnServer(*window) == framedAt; }))
                << "framed at " << WindowSettling::framedOnServer(*window).toString() << ", before at "
                << framedAt.toString();
            EXPECT_EQ(window->getScreenBounds(), shownAt);
            EXPECT_EQ(windowsOnTheDesktop(), before + 1);
        }
        Alerts::closeAll();
        main.reset();
    }
}
