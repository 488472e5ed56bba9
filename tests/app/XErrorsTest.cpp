// Guards against a window test that ends the whole run in Xlib's exit when the server refuses a request
// about a window that went an instant before, which the program itself shrugs off.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "support/X11Support.h"

TEST(XErrors, ARequestAboutAWindowThatWentEndsNeitherTheProgramNorTheTestRun)
{
    // No display helper here: it would tolerate the errors itself and hide what the run as a whole does.
    ASSERT_TRUE(juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty())
        << "the test binary starts a display of its own";
    EXPECT_TRUE(X11Support::askAboutAGoneWindow());
}
