// The first start's windows under a real window manager: the donation window over the always-on-top
// splash, with the focus, and nothing of the splash left on the screen once it has gone.
#include "app/VellDonation.h"
#include "app/VellSplash.h"

#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::uint32 behindColour = 0xff20c040;

int rankOf(const juce::Component& window)
{
    auto* peer = window.getPeer();
    return peer != nullptr ? X11Support::stackingRank(peer->getNativeHandle()) : -1;
}

bool screenShows(juce::Point<int> at, juce::uint32 argb)
{
    unsigned int rgb = 0;
    if (!X11Support::screenPixel(at.x, at.y, rgb))
        return false;
    const juce::Colour seen(0xff000000u | rgb), wanted(argb);
    return std::abs(seen.getRed() - wanted.getRed()) + std::abs(seen.getGreen() - wanted.getGreen()) +
               std::abs(seen.getBlue() - wanted.getBlue()) <
           24;
}

juce::String pixelAt(juce::Point<int> at)
{
    unsigned int rgb = 0;
    return X11Support::screenPixel(at.x, at.y, rgb) ? juce::String::toHexString((int) rgb) : "unreadable";
}

/** What the splash covers at the first start: a framed window of one plain colour, as the mixer. */
struct BehindWindow : juce::DocumentWindow
{
    struct Plain : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(behindColour)); }
    };
    BehindWindow() : juce::DocumentWindow("Behind", juce::Colour(behindColour), 0)
    {
        setUsingNativeTitleBar(true);
        setContentNonOwned(&plain, false);
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            wanted = display->userArea.withSizeKeepingCentre(1000, 800);
        setBounds(wanted);
        setVisible(true);
    }
    ~BehindWindow() override { clearContentComponent(); }

    /** Waits until the window is framed where it was asked to be, at its size, and the screen shows its
        first picture; the corner it was seen at. On a loaded machine the window manager's answer to the
        window's first place and size can arrive after the ones asked for and move and shrink the window,
        so they are asked again until they hold. */
    bool settle(juce::Point<int>& corner)
    {
        if (!WindowSettling::waitUntilFramed(*this))
            return false;
        return WindowSettling::pumpUntil(
            *this,
            [&]
            {
                if (getBounds() != wanted)
                    setBounds(wanted);
                repaint();
                corner = plain.getScreenPosition() + juce::Point<int>(20, 20);
                return getBounds() == wanted && WindowSettling::isWhereTheFrameworkThinks(*this) &&
                       screenShows(corner, behindColour) &&
                       screenShows(plain.getScreenBounds().getBottomRight() - juce::Point<int>(20, 20),
                                   behindColour);
            });
    }

    Plain plain;
    juce::Rectangle<int> wanted{460, 140, 1000, 800};
};

class FirstStartWindows : public WindowManagedTest
{
};
} // namespace

// Guards against the donation window opening under the splash, without the focus, and against the
// splash's last picture staying on the screen after the donation path.
TEST_F(FirstStartWindows, TheDonationWindowComesToTheFrontAndTheSplashLeavesNothingBehind)
{
    TempHome home;
    BehindWindow behind;
    juce::Point<int> corner;
    ASSERT_TRUE(behind.settle(corner)) << "the window behind never showed: " << pixelAt(corner);

    bool closed = false;
    auto splash =
        std::make_unique<VellSplash>([&closed] { closed = true; }, false, [] {}, nullptr, false, true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return splash->isShowing() && rankOf(*splash) > rankOf(behind); }))
        << "the splash shows over the window behind it";
    const auto splashArea = splash->getScreenBounds();

    splash->openDonation();
    auto* donation = splash->donationWindow();
    ASSERT_NE(donation, nullptr);
    // The donation window is what the user sees and types into: the splash does not cover it.
    auto splashCovers = [&] { return splash->isShowing() && rankOf(*splash) > rankOf(*donation); };
    EXPECT_TRUE(WindowSettling::pumpUntil(
        *donation,
        [&] { return donation->isShowing() && !splashCovers() && donation->getPeer()->isFocused(); }))
        << "ranks: donation " << rankOf(*donation) << ", splash " << rankOf(*splash)
        << (splash->isShowing() ? " (showing)" : " (hidden)") << ", focused "
        << (donation->getPeer() != nullptr && donation->getPeer()->isFocused());

    auto* dialog = dynamic_cast<VellDonation::Dialog*>(donation->getContentComponent());
    ASSERT_NE(dialog, nullptr);
    dialog->confirmButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return splash->donationWindow() == nullptr; }));
    EXPECT_TRUE(pumpMessagesUntil([&] { return rankOf(*splash) > rankOf(behind); }))
        << "the splash stays over the mixer for its last seconds";

    // The start-up sequence runs its hold and fade, then the splash goes as the application lets it go.
    ASSERT_TRUE(pumpMessagesUntil([&] { return closed; }, 20000));
    splash.reset();
    EXPECT_TRUE(WindowSettling::pumpUntil(behind, [&] { return screenShows(corner, behindColour); }))
        << "the uncovered part still shows: " << pixelAt(corner);
    for (const auto at : {splashArea.getCentre(), splashArea.getTopLeft() + juce::Point<int>(40, 40),
                          splashArea.getBottomRight() - juce::Point<int>(40, 40)})
        EXPECT_TRUE(WindowSettling::pumpUntil(behind, [&] { return screenShows(at, behindColour); }))
            << "the screen at " << at.toString() << " still shows the splash: " << pixelAt(at);
}

// Guards against a closed menu or tooltip leaving its picture on the window it covered.
TEST_F(FirstStartWindows, WhatAMenuOrATooltipCoveredIsPaintedAgainOnceItCloses)
{
    BehindWindow behind;
    juce::Point<int> corner;
    ASSERT_TRUE(behind.settle(corner)) << "the window behind never showed: " << pixelAt(corner);
    const auto origin = behind.plain.getScreenPosition();

    juce::PopupMenu menu;
    for (int i = 1; i <= 8; ++i)
        menu.addItem(i, "Item " + juce::String(i));
    const auto at = origin + juce::Point<int>(100, 100);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({at.x, at.y, 1, 1}));
    const auto inside = at + juce::Point<int>(30, 40);
    ASSERT_TRUE(WindowSettling::pumpUntil(behind, [&] { return !screenShows(inside, behindColour); }))
        << "the menu never showed";
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(WindowSettling::pumpUntil(behind, [&] { return screenShows(inside, behindColour); }))
        << "the menu's picture stays: " << pixelAt(inside);

    juce::TooltipWindow tips(nullptr, 0);
    tips.displayTip(at + juce::Point<int>(200, 0), "A tip long enough to cover some of the window");
    ASSERT_TRUE(WindowSettling::pumpUntil(behind, [&] { return tips.isShowing(); }))
        << "the tip never showed";
    const auto underTip = tips.getScreenBounds().getCentre();
    ASSERT_TRUE(WindowSettling::pumpUntil(behind, [&] { return !screenShows(underTip, behindColour); }))
        << "the tip is not on the screen";
    tips.hideTip();
    EXPECT_TRUE(WindowSettling::pumpUntil(behind, [&] { return screenShows(underTip, behindColour); }))
        << "the tip's picture stays: " << pixelAt(underTip);
}
