/*
 * Checks the strip rail inside a full main window, and the right sidebar's range limits on a bare
 * one. The window tests work in a temporary home, so the fold setting they save and read back
 * stays with the test. The rail takes its place from the strip area and its reference strip from
 * the first strip not hidden, both settled when the window lays itself out.
 */
#include <gtest/gtest.h>

#include "docks/SideDocks.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/MixerSettingsFile.h"
#include "support/MouseEvents.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"

TEST(SideDocks, TheRailStandsLeftOfTheStripsAndItsFoldButtonFoldsItUntilTheNextStart)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->setSize(1280, 720);
    auto& rail = main->getStripRail();
    const auto area = main->getStripArea();
    EXPECT_EQ(rail.getBounds(), area.withWidth(SideDocks::StripRail::width));
    EXPECT_EQ(main->getStripViewport().getX(),
              area.getX() + SideDocks::StripRail::width + SideDocks::StripRail::gap);
    // Nothing is pinned into the right sidebar, so the strips reach the right edge.
    EXPECT_FALSE(main->getRightBar().isVisible());
    EXPECT_EQ(main->getStripViewport().getRight(), area.getRight());

    clickInMiddle(rail.getFoldButton());
    EXPECT_TRUE(rail.isFolded());
    EXPECT_EQ(rail.getWidth(), 10);
    EXPECT_EQ(main->getStripViewport().getX(),
              area.getX() + SideDocks::StripRail::foldedWidth + SideDocks::StripRail::gap);
    EXPECT_EQ(MixerSettingsFile::saved(home, "stripRailFolded"), "1");

    // The first window must be gone before the second is built. Assigning directly would construct
    // the new one while the old still lived, which is not what a restart does.
    main.reset();
    main = std::make_unique<SessionMain>();
    EXPECT_TRUE(main->getStripRail().isFolded());
}

TEST(SideDocks, TheRailFollowsTheFirstShownStrip)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->setSize(1280, 720);
    auto* first = main->getStripRail().getReferenceStrip();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, main->getStrips().front().get());
    // The flag is a plain field, so the rail follows only after layoutStrips().
    main->getStrips().front()->hiddenInView = true;
    main->layoutStrips();
    EXPECT_EQ(main->getStripRail().getReferenceStrip(), main->getStrips()[1].get());

    for (auto& strip : main->getStrips())
        strip->hiddenInView = true;
    main->layoutStrips();
    EXPECT_EQ(main->getStripRail().getReferenceStrip(), nullptr);
}

TEST(SideDocks, RightBarKeepsItsPageSplitsAndTabWithinRange)
{
    MeterSuiteRegistry suites;
    SideDocks::RightBar bar(suites);
    bar.setPage(7, false);
    EXPECT_EQ(bar.getPage(), SideDocks::RightBar::numPages - 1);
    bar.setPage(-1, false);
    EXPECT_EQ(bar.getPage(), 0);
    bar.setSplit(0, 0.02f);
    bar.setSplit(2, 0.3f);
    EXPECT_FLOAT_EQ(bar.getSplit(1), 0.3f) << "an index above 1 is page 1's";
    // Overwrites the 0.3 that index 2 stored, showing that both indices reach the same split.
    bar.setSplit(1, 0.95f);
    EXPECT_FLOAT_EQ(bar.getSplit(0), 0.1f);
    EXPECT_FLOAT_EQ(bar.getSplit(1), 0.9f);
    bar.setBottomTab(1, false);
    EXPECT_EQ(bar.getBottomTab(), 1);
    EXPECT_FALSE(bar.hasContent());
}
