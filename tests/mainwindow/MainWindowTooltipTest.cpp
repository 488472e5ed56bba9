// The main window's tips where a user rests the mouse, under a real window manager, on a desktop screen
// and on a laptop's.
#include "mainwindow/AppSession.h"
#include "mainwindow/MainComponent.h"
#include "mainwindow/TessaroApplication.h"

#include "support/Artefacts.h"
#include "support/FocusedWindow.h"
#include "support/ScreenImage.h"
#include "support/ScreenSize.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
class MainWindowTooltip : public WindowManagedTest
{
};
} // namespace

// Guards against the tip of the toolbar's CPU meter ("XR" and the load) that stood at the top of the
// screen, over the meter itself, with its first line under the window's title bar.
TEST_F(MainWindowTooltip, TheCpuMetersTipShowsBelowTheMeterInsideTheWorkArea)
{
    for (const auto size : {juce::Point<int>(1920, 1080), juce::Point<int>(1366, 768)})
    {
        SCOPED_TRACE(size.toString());
        ScopedScreenSize screen(size.x, size.y);
        ASSERT_TRUE(screen.applied());
        TempHome home;
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

        AppSession session{[] {}};
        TessaroApplication::MainWindow window("Tessaro Nomi", session);
        window.placeOnScreen();
        window.setVisible(true);
        ASSERT_TRUE(WindowSettling::waitUntilFramed(window));
        ASSERT_TRUE(WindowSettling::pumpUntil(window, [&]
                                              { return WindowSettling::isWhereTheFrameworkThinks(window); }));
        ASSERT_TRUE(focusWindow(window));
        auto* main = dynamic_cast<MainComponent*>(window.getContentComponent());
        ASSERT_NE(main, nullptr);
        auto& meter = main->getCpuMeter();
        auto* tips = main->getTooltipWindow();
        ASSERT_NE(tips, nullptr) << "help balloons are on at a first start";
        // The meter's tip tells the figures it shows once they were first read.
        ASSERT_TRUE(WindowSettling::pumpUntil(window, [&] { return tips->getTipFor(meter).contains("XR"); }));

        const auto at = meter.getScreenBounds();
        ASSERT_TRUE(WindowSettling::pumpUntil(window,
                                              [&]
                                              {
                                                  // The pointer rests on the meter, as a user's hand does.
                                                  X11Support::movePointerTo(at.getCentreX(), at.getCentreY());
                                                  return tips->isVisible() && tips->isOnDesktop();
                                              }))
            << "no tip over the CPU meter";
        const auto tip = tips->getScreenBounds();
        EXPECT_TRUE(area.contains(tip)) << tip.toString() << " in " << area.toString();
        EXPECT_GE(tip.getY(), at.getBottom())
            << "the tip " << tip.toString() << " covers the meter " << at.toString();
        EXPECT_GE(tip.getY(), window.getScreenY()) << "the tip reaches into the title bar";
        saveArtefact(screenImage(tip.getUnion(at).expanded(40).getIntersection(area)),
                     "main-window/cpu-meter-tip-" + juce::String(size.x) + "x" + juce::String(size.y));
        X11Support::movePointerTo(area.getCentreX(), area.getBottom() - 2);
        window.setVisible(false);
    }
}
