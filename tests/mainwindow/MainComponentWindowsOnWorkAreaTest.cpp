// The main window's floating windows under a real window manager on small screens: each opens with its
// frame inside the work area, so its title bar can be grabbed and its lowest controls reached.
#include <gtest/gtest.h>

#include "pads/ui/PadWindow.h"
#include "support/Alerts.h"
#include "support/FloatingWindows.h"
#include "support/ScreenSize.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"

#include <functional>
#include <map>
#include <memory>

namespace
{
class MainComponentWindowsOnWorkArea : public WindowManagedTest
{
};
} // namespace

// Guards against windows centred at their own size on the screen or on the main window without their
// frame: on a netbook's or a small laptop's screen their title bars stood above the top of the screen,
// or their bottoms below it.
TEST_F(MainComponentWindowsOnWorkArea, EachFloatingWindowOpensWithItsFrameInsideTheWorkArea)
{
    // What else a fitted window keeps, by its name: nothing where the shrunk window has nothing to keep.
    const std::map<juce::String, std::function<bool(juce::Component&, juce::String&)>> keeps{
        {"Sample Pads",
         [](juce::Component& w, juce::String& seen)
         {
             // The grid zooms with the window alike both ways, leaving no bare strip beside it.
             const auto& host = dynamic_cast<PadWindow&>(w).scalingHost();
             const double across = host.getWidth() / (double) host.getBaseWidth();
             const double down = host.getHeight() / (double) host.getBaseHeight();
             seen = "the grid's host is " + host.getBounds().toString() + " for " +
                    juce::String(host.getBaseWidth()) + " x " + juce::String(host.getBaseHeight());
             return std::abs(across - down) * host.getBaseWidth() < 2.0;
         }},
    };
    for (const auto size : {juce::Point<int>(1280, 720), juce::Point<int>(1024, 600)})
    {
        ScopedScreenSize screen(size.x, size.y);
        ASSERT_TRUE(screen.applied());
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        for (const auto& c : floatingWindows())
        {
            SCOPED_TRACE(size.toString() + " " + c.name);
            TempHome home;
            auto main = std::make_unique<SessionMain>();
            // As the main window stands on such a screen: filling it.
            main->setBounds(area);
            c.open(*main);
            auto* window = c.window(*main);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(WindowSettling::waitUntilFramed(*window));
            EXPECT_TRUE(WindowSettling::waitUntilFramedInside(*window, area))
                << "framed at " << WindowSettling::framedOnServer(*window).toString() << ", the work area is "
                << area.toString();
            juce::String seen;
            if (const auto kept = keeps.find(c.name); kept != keeps.end())
                EXPECT_TRUE(WindowSettling::pumpUntil(*window, [&] { return kept->second(*window, seen); }))
                    << seen;
            Alerts::closeAll();
            main.reset();
        }
    }
}
