// The main window as the application opens it, under a real window manager, on a desktop screen and on
// a laptop's.
#include "mainwindow/TessaroApplication.h"
#include "mainwindow/AppSession.h"
#include "mainwindow/MainComponent.h"

#include "support/ApplicationWindowOnScreen.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"

#include <gtest/gtest.h>

namespace
{
class MainWindowPlace : public WindowManagedTest
{
};

juce::Rectangle<int> framed(const juce::Component& window)
{
    return WindowSettling::withItsFrame(window);
}
} // namespace

// Guards against the main window that took the work area's height inside its frame, so that its bottom
// bar stood below the screen.
TEST_F(MainWindowPlace, OpensWithItsFrameFillingTheHeightOfTheWorkArea)
{
    for (const auto size : desktopAndLaptopScreens)
    {
        SCOPED_TRACE(size.toString());
        ApplicationWindowOnScreen shown(size);
        ASSERT_TRUE(shown.show());
        auto& window = shown.window;
        const auto area = shown.workArea();
        ASSERT_LE(area.getBottom(), size.y);
        // The frame fills the work area's height; across it the window is centred at its width.
        const int width = TessaroApplication::windowWidthFor({}, area.getWidth());
        EXPECT_TRUE(WindowSettling::pumpUntil(window,
                                              [&]
                                              {
                                                  const auto f = framed(window);
                                                  return f.getY() == area.getY() &&
                                                         f.getBottom() == area.getBottom() &&
                                                         area.contains(f) && f.getWidth() >= width &&
                                                         std::abs(f.getCentreX() - area.getCentreX()) <= 2 &&
                                                         WindowSettling::isWhereTheFrameworkThinks(window);
                                              }))
            << "framed at " << framed(window).toString() << ", the work area is " << area.toString();
        window.setVisible(false);
    }
}

// Guards against the main window that the user had maximised opening at its first size after a restart.
TEST_F(MainWindowPlace, AWindowMaximisedWhenTheProgramEndedIsMaximisedAgainAtTheNextStart)
{
    TempHome home;
    {
        AppSession session{[] {}};
        TessaroApplication::MainWindow window("Tessaro Nomi", session);
        window.placeOnScreen();
        window.setVisible(true);
        ASSERT_TRUE(WindowSettling::waitUntilFramed(window));
        window.setFullScreen(true);
        // What is stored is the window manager's state, which it tells a moment after the frame.
        ASSERT_TRUE(WindowSettling::pumpUntil(window, [&]
                                              { return window.fillsWorkArea() && window.isMaximised(); }));
        window.storeMaximised();
    }
    {
        AppSession session{[] {}};
        TessaroApplication::MainWindow again("Tessaro Nomi", session);
        again.placeOnScreen();
        again.setVisible(true);
        again.restoreMaximised();
        ASSERT_TRUE(WindowSettling::waitUntilFramed(again));
        // Asked for once the window manager has taken the window over.
        EXPECT_TRUE(WindowSettling::pumpUntil(again, [&] { return again.isFullScreen(); }));
        // The framework's flag is set as the request leaves; the window manager's state is what is stored,
        // and a request it has yet to carry out would maximise the window again after the one below.
        EXPECT_TRUE(
            WindowSettling::pumpUntil(again, [&] { return again.fillsWorkArea() && again.isMaximised(); }))
            << framed(again).toString();
        // Left at its first size, it opens so again.
        again.setFullScreen(false);
        ASSERT_TRUE(
            WindowSettling::pumpUntil(again, [&] { return !again.fillsWorkArea() && !again.isMaximised(); }));
        again.storeMaximised();
    }
    AppSession session{[] {}};
    TessaroApplication::MainWindow third("Tessaro Nomi", session);
    third.placeOnScreen();
    third.setVisible(true);
    third.restoreMaximised();
    ASSERT_TRUE(WindowSettling::waitUntilFramed(third));
    auto* main = dynamic_cast<MainComponent*>(third.getContentComponent());
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->settingsFile()->getBoolValue("mainWindowMaximised", true));
    EXPECT_FALSE(third.isFullScreen());
    EXPECT_FALSE(third.isMaximised());
    third.setVisible(false);
}
