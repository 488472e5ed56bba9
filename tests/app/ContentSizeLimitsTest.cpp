// A top-level window's content kept within its limits, with and without a window manager's frame.
#include <gtest/gtest.h>

#include "app/ContentSizeLimits.h"
#include "support/JucePrinters.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <memory>

namespace
{
class LimitedWindow : public juce::DocumentWindow
{
public:
    LimitedWindow()
        : juce::DocumentWindow("Limited", juce::Colours::darkgrey, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(true);
        setResizable(true, false);
        limits.limitWindow(400, 300, 1000, 800);
        setBounds(80, 90, 600, 500);
    }

    ContentSizeLimits limits{*this};
};

struct Hints
{
    int minWidth = -1, minHeight = -1, maxWidth = -1, maxHeight = -1;
    bool operator==(const Hints&) const = default;
};

Hints hintsOf(const juce::Component& window)
{
    Hints h;
    if (window.getPeer() != nullptr)
        X11Support::sizeHints(window.getPeer()->getNativeHandle(), h.minWidth, h.minHeight, h.maxWidth,
                              h.maxHeight);
    return h;
}

void PrintTo(const Hints& h, std::ostream* os)
{
    *os << "hints " << h.minWidth << "x" << h.minHeight << " to " << h.maxWidth << "x" << h.maxHeight;
}

/** Waits for the window manager to be told these limits; false when it never is. */
bool toldLimits(const juce::Component& window, const Hints& limits)
{
    return WindowSettling::pumpUntil(window, [&] { return hintsOf(window) == limits; });
}

/** The window's limits as the window manager is told them, then and after the program resized the
    window or changed the limits, and the program's own resize held to them. */
void expectTheContentLimitsHold(LimitedWindow& window)
{
    EXPECT_TRUE(toldLimits(window, {400, 300, 1000, 800}))
        << ::testing::PrintToString(hintsOf(window)) << " with a frame of "
        << window.limits.countedFrame().getTopAndBottom() << " down";

    window.setBoundsConstrained(window.getBounds().withSize(100, 100));
    EXPECT_EQ(window.getWidth(), 400);
    EXPECT_EQ(window.getHeight(), 300);
    window.setBoundsConstrained(window.getBounds().withSize(5000, 5000));
    EXPECT_EQ(window.getWidth(), 1000);
    EXPECT_EQ(window.getHeight(), 800);
    EXPECT_TRUE(toldLimits(window, {400, 300, 1000, 800}))
        << "after a resize of the program's: " << ::testing::PrintToString(hintsOf(window));

    // Changed while the window stands still: the window manager hears of them without a move.
    window.limits.setContentLimits(450, 320, 900, 700);
    EXPECT_TRUE(toldLimits(window, {450, 320, 900, 700})) << ::testing::PrintToString(hintsOf(window));
}

class ContentSizeLimitsManaged : public WindowManagedTest
{
};
} // namespace

TEST(ContentSizeLimits, WithoutAWindowManagerTheLimitsAreTheContents)
{
    ASSERT_TRUE(X11Support::hasDisplay());
    auto window = std::make_unique<LimitedWindow>();
    window->addToDesktop();
    window->setVisible(true);
    expectTheContentLimitsHold(*window);
    EXPECT_EQ(window->limits.getMinimumHeight(), 320 + window->limits.countedFrame().getTopAndBottom());
}

// Guards against a window that the window manager lets shrink by its frame's size below its content's
// minimum: the framework tells the manager the limits less the frame.
TEST_F(ContentSizeLimitsManaged, TheWindowManagerIsToldTheContentsLimitsWithTheFrameLeftOut)
{
    auto window = std::make_unique<LimitedWindow>();
    window->addToDesktop();
    window->setVisible(true);
    ASSERT_TRUE(WindowSettling::waitUntilFramed(*window));
    expectTheContentLimitsHold(*window);
    const auto frame = window->limits.countedFrame();
    ASSERT_GT(frame.getTopAndBottom(), 0) << "the frame is counted";
    EXPECT_EQ(window->limits.getMinimumHeight(), 320 + frame.getTopAndBottom());
    EXPECT_EQ(window->limits.getMaximumWidth(), 900 + frame.getLeftAndRight());
}
