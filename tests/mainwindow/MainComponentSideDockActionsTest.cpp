/*
 * Works the main window's right sidebar through its grip, tabs, fold arrows and meter headings,
 * and the CPU panel through its reset button, then checks state, reported splits and spoken texts.
 * The fixture's pin creates a suite, sets its parameters, lists it with the engine and runs the
 * bar's timer callback by hand to get its panel. Each split the bar reports passes through a
 * wrapper that records it and hands it on to the handler that was there before. Results that come
 * through posted messages are waited for; the others are checked straight after the call.
 */
#include <gtest/gtest.h>

#include "docks/CpuPanel.h"
#include "docks/CpuWindow.h"
#include "docks/RightBar.h"
#include "effects/framework/EffectEdit.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "mainwindow/MainComponent.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
/** The main window's own right sidebar with Meter Suites of the test pinned into it (made before the
    window, so they go after it), and the splits it reports recorded. */
class SideDockActions : public ::testing::Test
{
protected:
    SideDockActions()
    {
        // Gives the sidebar a real height, without which the grip has no room to move.
        main().setSize(1400, 800);
        auto& bar = main().getRightBar();
        // The earlier handler is copied into the wrapper, so the window still gets each split
        // while the test records it.
        auto saved = bar.onSplitChanged;
        bar.onSplitChanged = [this, saved](int page, float split)
        {
            reports.emplace_back(page, split);
            if (saved)
                saved(page, split);
        };
    }

    MainComponent& main() const { return *rig.main; }
    SideDocks::RightBar& bar() const { return rig.main->getRightBar(); }

    /** A new Meter Suite pinned under the Player (true) or the Sample Pads, with its sidebar panel made. */
    SideDocks::MeterPanel& pin(bool underPlayer)
    {
        suites.push_back(makeMeterSuite());
        auto& suite = *suites.back();
        // Both parameters are written before the suite is listed and the timer pass runs, so the
        // panel is made with its place already set: 1 for the Player, 0 for the Sample Pads.
        EffectEdit::write(suite, MeterSuite::sidebarPanel, underPlayer ? 1.0f : 0.0f);
        EffectEdit::write(suite, MeterSuite::pinToSidebar, 1.0f);
        // As a strip of the window lists the suite in its slot.
        dynamic_cast<MeterSuiteEffect&>(suite).listIn(&main().getEngine().meterSuites());
        // The timer is called by hand so that the panel is there on return, without waiting for a
        // tick. The new suite's panel is taken to be the last in the list.
        bar().timerCallback();
        return *bar().getMeterPanels().back();
    }

    /** A drag of the grip by dy pixels from its middle: press, one move, release. */
    void dragGrip(int dy)
    {
        auto& grip = bar().getSplitter();
        // Read afresh for each drag, because an earlier drag has moved the grip.
        const auto middle = grip.getLocalBounds().getCentre().toFloat();
        grip.mouseDown(mouseEventOn(grip, middle));
        // The event carries the middle as the place of the press, so the handler sees a drag
        // distance of exactly dy.
        grip.mouseDrag(mouseEventOn(grip, middle + juce::Point<float>(0.0f, (float) dy),
                                    juce::ModifierKeys::leftButtonModifier, 1, middle));
        // Taken between the last move and the release, so a report sent during the move can be
        // told from the one sent on release.
        dragReports = reports.size();
        grip.mouseUp(mouseEventOn(grip, middle + juce::Point<float>(0.0f, (float) dy),
                                  juce::ModifierKeys::leftButtonModifier, 1, middle));
    }

    std::vector<std::unique_ptr<InsertEffect>> suites;
    MainWindowRig rig;
    // Page and split of each report, in order, gathered over the whole test.
    std::vector<std::pair<int, float>> reports;
    // The total number of reports just before the latest release, not the number made by that
    // drag; it is 0 only if no earlier action reported either.
    size_t dragReports = 0;
};

/** What a screen reader's action does: the component's own handler runs it (off screen the framework
    keeps no handler, so one is made as a screen reader would have it made). */
template <typename Widget> void invoke(Widget& component, juce::AccessibilityActionType action)
{
    const auto handler = component.createAccessibilityHandler();
    // A failure here leaves only this helper, not the test that called it.
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::button);
    EXPECT_TRUE(handler->getActions().invoke(action));
}
} // namespace

TEST_F(SideDockActions, AGripDragStopsAtItsLimitsAndIsReportedOnceWhenReleased)
{
    // With the player pinned the Media page is offered, and a suite set under the Player stands
    // there.
    main().setMediaPinned(true);
    pin(true);
    ASSERT_TRUE(bar().getSplitter().isVisible());
    ASSERT_EQ(bar().getShownPage(), SideDocks::RightBar::mediaPage);

    // Far more than the window's 800 pixels, so the split must stop at its limit.
    dragGrip(5000);
    EXPECT_EQ(dragReports, 0u) << "nothing is reported while the grip moves";
    ASSERT_EQ(reports.size(), 1u);
    // Page 0 is the Media page. The split is compared exactly, so it has to be the limit itself
    // and not a value rounded near it.
    EXPECT_EQ(reports[0], std::make_pair(0, 0.9f));
    EXPECT_FLOAT_EQ(bar().getSplit(0), 0.9f);

    dragGrip(-5000);
    // The count grows from 1 to 2, one report for each drag.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], std::make_pair(0, 0.1f));
    EXPECT_FLOAT_EQ(bar().getSplit(0), 0.1f);
    EXPECT_FLOAT_EQ(bar().getSplit(1), 0.5f) << "the other page keeps its own split";
}

TEST_F(SideDockActions, EachArrowStepOfTheGripIsReportedAndAGripWithNoHeightIgnoresThem)
{
    main().setMediaPinned(true);
    pin(true);
    auto& grip = bar().getSplitter();
    const float before = bar().getSplit(0);
    EXPECT_TRUE(grip.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(grip.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    ASSERT_EQ(reports.size(), 2u);
    // Down makes the split larger and Up makes it smaller; each step must differ from the one
    // before.
    EXPECT_GT(reports[0].second, before);
    EXPECT_GT(reports[1].second, reports[0].second);
    // The value reported last is also the one the bar holds.
    EXPECT_EQ(reports[1].second, bar().getSplit(0));
    EXPECT_TRUE(grip.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_LT(reports[2].second, reports[1].second);

    // Regression: a sidebar squeezed to nothing still reported an unchanged split on every step.
    bar().setSize(bar().getWidth(), 8);
    // Read after the resize, so the comparison covers the key step alone.
    const float squeezed = bar().getSplit(0);
    // The grip still takes the key although there is nothing to move; only the report is left out.
    EXPECT_TRUE(grip.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(reports.size(), 3u);
    EXPECT_EQ(bar().getSplit(0), squeezed);
}

TEST_F(SideDockActions, AMeterPanelStandsOnThePageItsSidebarPanelAndThePinnedPanelsGiveIt)
{
    struct Case
    {
        // The first is the suite's own setting, the other two say which panels are pinned; page is
        // 0 for Media and 1 for the Sample Pads.
        bool underPlayer, padsOffered, mediaPinned;
        int page;
    };
    // All eight combinations. A Player suite goes to page 0 unless only the pads are pinned; a
    // Sample Pads suite goes to page 1 unless only the player is pinned. With neither pinned, each
    // keeps its own page.
    const Case cases[] = {
        {true, true, false, 1},  {true, true, true, 0},  {true, false, true, 0},   {true, false, false, 0},
        {false, true, false, 1}, {false, true, true, 1}, {false, false, false, 1}, {false, false, true, 0},
    };
    // One panel serves every case, since each case sets all three inputs again and so does not
    // depend on the one before.
    auto& panel = pin(false);
    auto* suite = panel.getSuite();
    ASSERT_NE(suite, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.underPlayer ? "Player" : "Pads") + (c.padsOffered ? " pads" : "") +
                     (c.mediaPinned ? " media" : ""));
        main().setPadsPinned(c.padsOffered);
        main().setMediaPinned(c.mediaPinned);
        EffectEdit::write(*suite, MeterSuite::sidebarPanel, c.underPlayer ? 1.0f : 0.0f);
        // No timer pass runs between the write and this call, so the page has to follow the
        // parameter at once.
        EXPECT_EQ(bar().meterPage(panel), c.page);
    }
}

TEST_F(SideDockActions, TheGripsFoldToggleFoldsTheOpenMetersOfTheShownPageOnly)
{
    // With the pads offered and the player not pinned, a suite set under the Player stands with the pads.
    main().setPadsPinned(true);
    auto& player = pin(true);
    auto& pads = pin(false);
    auto& closed = pin(false);
    // Folded beforehand, so a toggle that flipped each panel separately would open this one and be
    // caught.
    closed.foldStep();
    ASSERT_EQ(bar().meterPage(player), SideDocks::RightBar::padsPage);
    bar().setPage(SideDocks::RightBar::padsPage, false);
    ASSERT_TRUE(bar().getSplitter().isVisible());

    auto& grip = bar().getSplitter();
    grip.mouseDoubleClick(mouseEventOn(grip, grip.getLocalBounds().getCentre().toFloat(),
                                       juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE(player.folded);
    EXPECT_TRUE(pads.folded);
    EXPECT_TRUE(closed.folded) << "a folded panel is left folded, not opened";
    EXPECT_TRUE(player.getHeading().folded);
    EXPECT_FALSE(grip.isVisible()) << "with every meter folded the pads take the whole height";

    // With the player pinned too, the Player's meters stand on the Media page and are not touched.
    main().setMediaPinned(true);
    // Pinned only now, so this suite goes to the Media page and gives the toggle something it must
    // leave alone.
    auto& media = pin(true);
    bar().setPage(SideDocks::RightBar::padsPage, false);
    // The double click left this panel folded, so this step opens it. One open meter on the page
    // is what brings the grip back.
    pads.foldStep();
    ASSERT_EQ(bar().meterPage(media), SideDocks::RightBar::mediaPage);
    ASSERT_TRUE(grip.isVisible());
    grip.mouseDoubleClick(mouseEventOn(grip, grip.getLocalBounds().getCentre().toFloat(),
                                       juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE(pads.folded);
    EXPECT_FALSE(media.folded);
}

TEST_F(SideDockActions, AMeterHeadingFoldsAndOpensThroughItsScreenReaderActionsAndSaysSo)
{
    ScreenReaderRunning reader;
    main().setMediaPinned(true);
    auto& panel = pin(true);
    auto& heading = panel.getHeading();

    // The panel, its heading, the description, the speech and the layout must all follow from this
    // single action.
    invoke(heading, juce::AccessibilityActionType::press);
    EXPECT_TRUE(panel.folded);
    EXPECT_TRUE(heading.folded);
    EXPECT_EQ(heading.getDescription(), "collapsed");
    EXPECT_TRUE(reader.heard("Meter Suite collapsed"));
    EXPECT_EQ(panel.getHeight(), SideDocks::RightBar::foldedMeterHeight) << "the sidebar laid itself out";

    // Return takes the same path back, from folded to open.
    EXPECT_TRUE(heading.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(panel.folded);
    EXPECT_EQ(heading.getDescription(), "expanded");
    EXPECT_TRUE(reader.heard("Meter Suite expanded"));
    EXPECT_GT(panel.getHeight(), SideDocks::RightBar::foldedMeterHeight);

    // Show-menu opens the panel's menu; a dismissed menu changes nothing.
    auto* modal = juce::ModalComponentManager::getInstance();
    invoke(heading, juce::AccessibilityActionType::showMenu);
    // The menu opens through the message loop, so its arrival and its closing are both watched
    // through the number of modal components.
    EXPECT_TRUE(pumpMessagesUntil([modal] { return modal->getNumModalComponents() > 0; }, 5000));
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(pumpMessagesUntil([modal] { return modal->getNumModalComponents() == 0; }, 5000));
    // The panel stays open, as Return left it, and the suite stays pinned.
    EXPECT_FALSE(panel.folded);
    EXPECT_EQ(panel.getSuite()->getParam(MeterSuite::pinToSidebar), 1.0f);
}

TEST_F(SideDockActions, PinningUnderTheSamplePadsAgainSaysItAgainAndTheUnpinButtonUnpins)
{
    ScreenReaderRunning reader;
    main().setPadsPinned(true);
    auto& panel = pin(false);
    auto* suite = panel.getSuite();
    // Result 2 puts the meter under the Sample Pads, where pin has already placed it. Neither call
    // changes the parameter, yet each must be spoken.
    panel.menuResult(2);
    panel.menuResult(2);
    EXPECT_TRUE(pumpMessagesUntil(
        [&reader]
        {
            const auto spoken = reader.spokenTexts(0);
            // Exactly two: a count of one would mean that the repeated text was dropped.
            return std::count(spoken.begin(), spoken.end(), "Meter moved under the Sample Pads") == 2;
        },
        5000));
    EXPECT_EQ(suite->getParam(MeterSuite::sidebarPanel), 0.0f);

    panel.getUnpinButton().triggerClick();
    EXPECT_TRUE(reader.heard("Meter Suite unpinned"));
    EXPECT_EQ(suite->getParam(MeterSuite::pinToSidebar), 0.0f);
    // Run by hand, as in pin, so that the panel list catches up with the parameter. The panel
    // reference is not used after this.
    bar().timerCallback();
    EXPECT_TRUE(bar().getMeterPanels().empty());
}

TEST_F(SideDockActions, TheVisualiserFoldArrowFoldsAndOpensItAndLaysTheWindowOutAgain)
{
    ScreenReaderRunning reader;
    // A plain component is enough, because the bar only has to show and hide it. The bar outlives
    // this local, so the pointer must be taken out again before the test ends.
    juce::Component visualiser;
    bar().setPinnedVisualiser(&visualiser);
    // Tab 1 is the Visualiser's; it has to be in front for the arrow and the component to show.
    bar().setBottomTab(1, false);
    auto& arrow = bar().getVisualiserFold();
    ASSERT_TRUE(arrow.isVisible());
    ASSERT_TRUE(visualiser.isVisible());
    int layouts = 0;
    auto saved = bar().onLayoutChanged;
    // Counts the layouts and still calls the earlier handler, as the fixture does for splits.
    bar().onLayoutChanged = [&layouts, saved]
    {
        ++layouts;
        if (saved)
            saved();
    };

    invoke(arrow, juce::AccessibilityActionType::press);
    EXPECT_FALSE(visualiser.isVisible());
    EXPECT_TRUE(arrow.folded);
    EXPECT_EQ(arrow.getTitle(), "Open the Visualiser");
    EXPECT_TRUE(reader.heard("Visualiser folded"));
    // One fold asks for one layout; opening it again brings the count to 2.
    EXPECT_EQ(layouts, 1);

    EXPECT_TRUE(arrow.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(visualiser.isVisible());
    EXPECT_TRUE(reader.heard("Visualiser open"));
    EXPECT_EQ(layouts, 2);
    bar().setPinnedVisualiser(nullptr);
}

TEST_F(SideDockActions, TheTabsAndArrowsChooseTheirPageAndTabAndNameThem)
{
    ScreenReaderRunning reader;
    main().setMediaPinned(true);
    main().setPadsPinned(true);
    bar().getPageTab(0).triggerClick();
    // The click is posted, so the page changes only once messages are pumped.
    ASSERT_TRUE(pumpMessagesUntil([this] { return bar().getShownPage() == 0; }, 5000));
    EXPECT_TRUE(reader.heard("Media panel"));
    // The arrows step between neighbouring pages: right from 0 to 1, then left back to 0.
    bar().getRightArrow().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([this] { return bar().getShownPage() == 1; }, 5000));
    EXPECT_TRUE(reader.heard("Sample Pads panel"));
    bar().getLeftArrow().triggerClick();
    EXPECT_TRUE(pumpMessagesUntil([this] { return bar().getShownPage() == 0; }, 5000));

    juce::Component visualiser;
    bar().setPinnedVisualiser(&visualiser);
    bar().getLowerTab(1).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([this] { return bar().getBottomTab() == 1; }, 5000));
    EXPECT_TRUE(reader.heard("Visualiser tab"));
    // Cleared while the local component still exists, as the bar would otherwise keep a pointer to
    // it.
    bar().setPinnedVisualiser(nullptr);
}

TEST_F(SideDockActions, TheCpuPanelsResetXrClearsTheMixersOverrunCounts)
{
    auto& engine = main().getEngine();
    // Seeded with values other than zero, so that the reset can be seen in each figure checked
    // below.
    engine.setLoadFigures({.overruns = 6, .skippedLockBlocks = 2, .peakLoad = 0.7f, .lastCallbackTicks = 99});
    auto& meter = main().getCpuMeter();
    meter.openPanel();
    ASSERT_NE(meter.window, nullptr);
    auto* panel = meter.window->getPanel();
    ASSERT_NE(panel, nullptr);
    panel->resetButton.triggerClick();
    // Only the overruns are waited for; the other figures must have been cleared by the same
    // reset.
    EXPECT_TRUE(pumpMessagesUntil([&engine] { return engine.loadFigures().overruns == 0; }, 5000));
    EXPECT_EQ(engine.loadFigures().skippedLockBlocks, 0);
    EXPECT_EQ(engine.loadFigures().peakLoad, 0.0f);
    // Destroys the window, so the panel pointer is not used from here on.
    meter.window.reset();

    // A panel that was given no reset leaves the counts alone.
    engine.setLoadFigures({.overruns = 3});
    // The empty second argument is the missing reset action; clicking must cope with it and do
    // nothing.
    CpuPanel bare(meter.getSnapshot, {}, false);
    bare.resetButton.triggerClick();
    // The click is posted; a message posted after it arrives once it was handled.
    bool handled = false;
    juce::MessageManager::callAsync([&handled] { handled = true; });
    ASSERT_TRUE(pumpMessagesUntil([&handled] { return handled; }, 5000));
    EXPECT_EQ(engine.loadFigures().overruns, 3);
}
