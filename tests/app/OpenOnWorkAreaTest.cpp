// A window kept inside the work area while it opens, on a bare display and under a window manager: the
// keeping ends, and what the program or the user does with the window afterwards stays done.
#include <gtest/gtest.h>

#include "app/WindowPlace.h"
#include "support/DisplayConnectionCounter.h"
#include "support/JucePrinters.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <functional>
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
        ASSERT_TRUE(X11Support::connect());
        DisplayConnectionCounter connections;
        auto window = std::make_unique<PlacedWindow>();
        window->addToDesktop();
        window->setVisible(true);
        window->placement.place(c.wanted);
        ASSERT_TRUE(WindowSettling::pumpUntil(*window, [&] { return !window->placement.isSettling(); }))
            << "still settling at " << window->getBounds().toString();
        EXPECT_EQ(connections.stillOpen(), 0) << "a settled window keeps no connection of its own";
        EXPECT_EQ(window->getBounds(), WindowPlace::fittedBounds(*window, c.wanted));
        EXPECT_EQ(window->getBounds().getWidth(), c.wanted.getWidth())
            << "the size asked for is the client's";
        EXPECT_EQ(window->getBounds().getHeight(), c.wanted.getHeight());
        EXPECT_TRUE(area.contains(WindowSettling::withItsFrame(*window))) << window->getBounds().toString();

        // Moved by the program, as a recalled window set does: the window stays there.
        const juce::Rectangle<int> moved(area.getX() + 40, area.getY() + 60, 520, 340);
        window->setBounds(moved);
        EXPECT_TRUE(WindowSettling::pumpUntil(
            *window, [&] { return window->getBounds() == moved && clientOnServer(*window) == moved; }))
            << "the window stands at " << window->getBounds().toString() << ", the server has it at "
            << clientOnServer(*window).toString();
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

// Guards against an opening window keeping the size the window manager tells of late, from before the
// program's last request, instead of the program's own.
TEST_F(OpenOnWorkAreaManaged, TheSizeKeptIsTheLastOneTheProgramAskedFor)
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const juce::Rectangle<int> wanted(area.getX() + 120, area.getY() + 90, 500, 320);
    const juce::Rectangle<int> elsewhere(area.getX() + 60, area.getY() + 70, 540, 360);
    const struct
    {
        const char* name;
        std::function<void(juce::Component&)> then;
        juce::Rectangle<int> kept;
    } cases[] = {
        {"placed at a size other than its first", [](juce::Component&) {}, wanted},
        {"grown by the program as its content opens", [](juce::Component& w) { w.setSize(560, 380); },
         wanted.withSize(560, 380)},
        {"moved and resized by the program", [&](juce::Component& w) { w.setBounds(elsewhere); }, elsewhere},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto window = std::make_unique<PlacedWindow>();
        window->addToDesktop();
        // All asked for before the window manager has framed the window: its answers come late.
        window->placement.place(wanted);
        window->setVisible(true);
        c.then(*window);
        ASSERT_TRUE(WindowSettling::pumpUntil(*window, [&] { return !window->placement.isSettling(); }))
            << "still settling at " << window->getBounds().toString();
        const auto kept = WindowPlace::fittedBounds(*window, c.kept);
        EXPECT_EQ(kept.getWidth(), c.kept.getWidth());
        EXPECT_EQ(kept.getHeight(), c.kept.getHeight());
        EXPECT_TRUE(WindowSettling::pumpUntil(
            *window, [&] { return window->getBounds() == kept && clientOnServer(*window) == kept; }))
            << "the window stands at " << window->getBounds().toString() << ", the server has it at "
            << clientOnServer(*window).toString();
    }
}
