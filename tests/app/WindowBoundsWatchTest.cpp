/*
 * Takes one component through hidden, visible, disallowed and hidden again, and checks which
 * bounds the watch passes on. The list is never cleared, so each count includes the earlier steps.
 */
#include <gtest/gtest.h>

#include "app/WindowBoundsWatch.h"

#include <vector>

TEST(WindowBoundsWatch, ReportsEachMoveAndResizeWhileVisibleAndAllowedOnly)
{
    juce::Component window;
    std::vector<juce::Rectangle<int>> reported;
    WindowPlace::BoundsWatch watch(window, [&](juce::Rectangle<int> r) { reported.push_back(r); });

    // Placed before it shows: nothing to keep yet.
    window.setBounds(10, 20, 300, 200);
    EXPECT_TRUE(reported.empty());

    window.setVisible(true);
    window.setTopLeftPosition(40, 50);
    window.setSize(320, 240);
    // Each report is the whole rectangle, so the move still carries the old 300 x 200. Becoming
    // visible adds no entry.
    const std::vector<juce::Rectangle<int>> moves = {{40, 50, 300, 200}, {40, 50, 320, 240}};
    EXPECT_EQ(reported, moves);

    // Full screen, say: the bounds from before stay the kept ones.
    bool allowed = false;
    // Captured by reference: changing the flag later is enough, without setting reports again.
    watch.reports = [&] { return allowed; };
    window.setBounds(0, 0, 1920, 1080);
    EXPECT_EQ(reported.size(), 2u);
    allowed = true;
    window.setBounds(60, 70, 400, 300);
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported.back(), juce::Rectangle<int>(60, 70, 400, 300));

    window.setVisible(false);
    window.setBounds(1, 2, 3, 4);
    EXPECT_EQ(reported.size(), 3u);
}
