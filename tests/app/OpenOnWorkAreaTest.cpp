// A window kept inside the work area while it opens, on a bare display and under a window manager: the
// keeping ends, and what the program or the user does with the window afterwards stays done.
#include <gtest/gtest.h>

#include "app/WindowPlace.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <memory>

namespace
{
class PlacedWindow : public juce::DocumentWindow
{
public:
    PlacedWindow()
        : juce::DocumentWindow("Placed", juce::Colours::darkgrey, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(true);
        setResizable(true, false);
        setSize(400, 300);
    }

    WindowPlace::OpenOnWorkArea placement{*this};
};

/** The client area as the display server has it. */
juce::Rectangle<int> clientOnServer(const juce::Component& window)
{
    X11Support::Area inner, frame, screen;
    if (window.getPeer() == nullptr ||
        !X11Support::serverAreas(window.getPeer()->getNativeHandle(), inner, frame, screen))
        return {};
    return {inner.x, inner.y, inner.width, inner.height};
}

void expectSettlingEndsAndALaterMoveStays()
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const struct
    {
        const char* name;
        juce::Rectangle<int> wanted;
    } cases[] = {
        {"inside the work area", {area.getX() + 120, area.getY() + 90, 500, 320}},
        {"below the bottom of the work area", {area.getX() + 120, area.getBottom() - 100, 500, 320}},
        {"beyond its right edge", {area.getRight() - 200, area.getY() + 90, 500, 320}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<PlacedWindow>();
        window->addToDesktop();
        window->setVisible(true);
        window->placement.place(c.wanted);
        ASSERT_TRUE(WindowSettling::pumpUntil(*window, [&] { return !window->placement.isSettling(); }))
            << "still settling at " << window->getBounds().toString();
        EXPECT_EQ(window->getBounds(), WindowPlace::fittedBounds(*window, c.wanted));
        EXPECT_EQ(window->getBounds().getWidth(), c.wanted.getWidth())
            << "the size asked for is the client's";
        EXPECT_EQ(window->getBounds().getHeight(), c.wanted.getHeight());
        EXPECT_TRUE(area.contains(WindowSettling::withItsFrame(*window))) << window->getBounds().toString();

        // Moved by the program, as a recalled window set does: the window stays there.
        const juce::Rectangle<int> moved(area.getX() + 40, area.getY() + 60, 520, 340);
        window->setBounds(moved);
        ASSERT_TRUE(WindowSettling::waitUntilAt(*window, moved.getPosition()));
        ASSERT_TRUE(pumpPostedMessages());
        EXPECT_EQ(window->getBounds(), moved);
        EXPECT_EQ(clientOnServer(*window), moved);
    }
}

class OpenOnWorkAreaManaged : public WindowManagedTest
{
};
} // namespace

// Each test process has a display of its own with no manager on it; run in one process after the managed
// suites, the manager they leave running answers instead, and the same must hold.
TEST(OpenOnWorkArea, WithoutAWindowManagerSettlingEndsAndALaterMoveStays)
{
    X11Support::tolerateXErrors();
    expectSettlingEndsAndALaterMoveStays();
}

TEST_F(OpenOnWorkAreaManaged, SettlingEndsAndALaterMoveStays)
{
    expectSettlingEndsAndALaterMoveStays();
}
