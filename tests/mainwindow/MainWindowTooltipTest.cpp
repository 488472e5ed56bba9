// The main window's tips where a user rests the mouse, under a real window manager, on a desktop screen
// and on a laptop's.
#include "support/ApplicationWindowOnScreen.h"
#include "support/Artefacts.h"
#include "support/FocusedWindow.h"
#include "support/ScreenImage.h"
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
    for (const auto size : desktopAndLaptopScreens)
    {
        SCOPED_TRACE(size.toString());
        ApplicationWindowOnScreen shown(size);
        ASSERT_TRUE(shown.showAndSettle());
        auto& window = shown.window;
        const auto area = shown.workArea();
        ASSERT_TRUE(focusWindow(window));
        auto* main = shown.main();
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
