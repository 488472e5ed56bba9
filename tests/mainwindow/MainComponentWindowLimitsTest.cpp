// The main window's floating windows under a real window manager: the smallest size the manager lets
// the user give each is the smallest its content takes, with the frame around it.
#include <gtest/gtest.h>

#include "docks/ChannelSidebarUi.h"
#include "mainwindow/MainComponent.h"
#include "setup/HardwareSetupWindow.h"
#include "setup/KeyCommandsUi.h"
#include "support/Alerts.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"
#include "visualiser/ui/VisualiserContent.h"

#include <functional>
#include <memory>

namespace
{
class MainComponentWindowLimits : public WindowManagedTest
{
};
} // namespace

// Guards against windows that the window manager let shrink by their frame's size below the smallest
// content they take: the framework tells the manager the limits less the frame.
TEST_F(MainComponentWindowLimits, TheWindowManagerIsToldTheSmallestContentOfEachWindow)
{
    struct Case
    {
        const char* name;
        std::function<void(MainComponent&)> open;
        std::function<juce::Component*(MainComponent&)> window;
        int minWidth, minHeight;
    };
    const Case cases[] = {
        {"Key Commands", [](MainComponent& m) { m.showKeyCommands(); },
         [](MainComponent& m) -> juce::Component* { return m.getKeyCommandsWindow(); }, 520, 300},
        {"Hardware", [](MainComponent& m) { m.showHardwareSetup(); },
         [](MainComponent& m) -> juce::Component* { return m.getHardwareWindow(); }, 560, 420},
        {"Channels", [](MainComponent& m) { m.toggleSidebar(); },
         [](MainComponent& m) -> juce::Component* { return m.getChannelsWindow(); }, 150, 240},
        {"Visualiser", [](MainComponent& m) { m.showVisualiser(); },
         [](MainComponent& m) -> juce::Component* { return m.getVisualiserWindow(); }, 360, 240},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempHome home;
        auto main = std::make_unique<SessionMain>();
        main->setSize(1000, 600);
        c.open(*main);
        auto* window = c.window(*main);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WindowSettling::waitUntilFramed(*window));
        auto* native = window->getPeer()->getNativeHandle();
        int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
        EXPECT_TRUE(WindowSettling::pumpUntil(*window,
                                              [&]
                                              {
                                                  return X11Support::sizeHints(native, minWidth, minHeight,
                                                                               maxWidth, maxHeight) &&
                                                         minWidth == c.minWidth && minHeight == c.minHeight;
                                              }))
            << "the window manager is told " << minWidth << " x " << minHeight;
        Alerts::closeAll();
        main.reset();
    }
}
