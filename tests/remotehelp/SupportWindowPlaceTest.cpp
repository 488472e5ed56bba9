// The remote support window under a real window manager on a netbook's screen.
#include "remotehelp/SupportWindow.h"

#include "remotehelp/FakeSupportActions.h"
#include "support/ScreenSize.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"

#include <gtest/gtest.h>

namespace
{
class SupportWindowPlace : public WindowManagedTest
{
};
} // namespace

// Guards against the window, centred at 1000 x 640 without its frame, standing above and below a
// 1024 x 600 screen, its title bar out of reach.
TEST_F(SupportWindowPlace, OpensWithItsFrameInsideASmallWorkArea)
{
    ScopedScreenSize screen(1024, 600);
    ASSERT_TRUE(screen.applied());
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    FakeSupport support;
    VeyraSupport::Window window(support);
    ASSERT_TRUE(WindowSettling::waitUntilFramed(window));
    EXPECT_TRUE(WindowSettling::waitUntilFramedInside(window, area))
        << "framed at " << WindowSettling::framedOnServer(window).toString() << ", the work area is "
        << area.toString();
}
