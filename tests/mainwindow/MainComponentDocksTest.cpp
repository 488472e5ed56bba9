/*
 * Presses, drags and clicks the dividers next to the docked panels through their own mouse and key
 * handlers, then checks the panel bounds, fold state, titles and saved settings that follow. Each
 * test creates its temporary home first, because the window reads its stored sizes from there when
 * it is built and writes them back there. Bounds are compared with the strip area, so a divider,
 * its panel and the strip viewport must share that area without a gap. The tests about a restart
 * destroy one window and build a second in the same home.
 */
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "pads/ui/PadDock.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/MouseEvents.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"

namespace
{
/** Presses the divider, drags it by dx (positive to the right) and lets go. */
void dragBy(PadDockDivider& divider, float dx)
{
    // The press point lies inside the open divider, which is only 6 px wide. It is also passed to
    // each later event as the place of the press, so the travel is dx.
    const juce::Point<float> down{3.0f, 50.0f};
    divider.mouseDown(mouseEventOn(divider, down, juce::ModifierKeys::leftButtonModifier, 1, down));
    divider.mouseDrag(
        mouseEventOn(divider, down.translated(dx, 0.0f), juce::ModifierKeys::leftButtonModifier, 1, down));
    divider.mouseUp(mouseEventOn(divider, down.translated(dx, 0.0f), {}, 1, down));
}

// A click still sends a drag event, one with no travel, so the divider has to tell a click from a
// drag by distance and not by whether a drag event came.
void click(PadDockDivider& divider)
{
    dragBy(divider, 0.0f);
}

// The caller must hold a TempHome before calling this and keep it for as long as the window lives.
std::unique_ptr<MainComponent> mainWithPinnedPads()
{
    auto main = std::make_unique<SessionMain>();
    // The width matters to the tests: the sidebar may grow to half the window, which makes 640 the
    // limit while it runs.
    main->setSize(1280, 720);
    main->setPadsPinned(true);
    return main;
}
} // namespace

// The panel stands at the right edge, so travel to the left counts as extra width. Strips, divider
// and panel sit edge to edge before and after the drag.
TEST(MainComponentDocks, TheRightSidebarDividerStandsLeftOfThePinnedPadsAndDraggingLeftWidensThem)
{
    TempHome home;
    auto main = mainWithPinnedPads();
    auto& bar = main->getRightBar();
    auto& divider = main->getRightBarDivider();
    const auto area = main->getStripArea();
    ASSERT_TRUE(bar.isVisible());
    ASSERT_TRUE(divider.isVisible());
    EXPECT_EQ(bar.getWidth(), 260);
    EXPECT_EQ(bar.getRight(), area.getRight());
    // The divider has the panel's top and height and takes the 6 px directly to its left.
    EXPECT_EQ(divider.getBounds(), bar.getBounds().withX(bar.getX() - 6).withWidth(6));
    EXPECT_EQ(main->getStripViewport().getRight(), divider.getX());
    EXPECT_EQ(divider.getTitle(), "Sample Pads panel width");

    // 260 wide at the start, less a travel of -40, gives 300.
    dragBy(divider, -40.0f);
    EXPECT_EQ(main->getPadDockWidth(), 300);
    EXPECT_EQ(bar.getWidth(), 300);
    EXPECT_EQ(main->getStripViewport().getRight(), divider.getX());
}

// Folding is a state of its own and does not touch the stored width: the drag asks for 260 - 160 =
// 100, which is under 110, so the panel hides and 260 stays for the next opening.
TEST(MainComponentDocks, DraggingTheSidebarUnder110FoldsItKeepingItsWidthAndAClickOpensItAgain)
{
    TempHome home;
    auto main = mainWithPinnedPads();
    auto& divider = main->getRightBarDivider();
    const auto area = main->getStripArea();

    dragBy(divider, 160.0f); // asks for 100
    EXPECT_TRUE(main->isRightBarCollapsed());
    EXPECT_EQ(main->getPadDockWidth(), 260);
    EXPECT_FALSE(main->getRightBar().isVisible());
    // Folded, the divider grows from 6 to 12 px and moves to the right edge of the strip area, and
    // the strips get everything left of it.
    EXPECT_EQ(divider.getBounds(), area.withX(area.getRight() - 12).withWidth(12));
    EXPECT_EQ(main->getStripViewport().getRight(), area.getRight() - 12);
    EXPECT_EQ(divider.getTitle(), "Right sidebar (folded)");

    click(divider);
    EXPECT_FALSE(main->isRightBarCollapsed());
    EXPECT_EQ(main->getRightBar().getWidth(), 260);
    EXPECT_EQ(divider.getTitle(), "Sample Pads panel width");
}

// A drag that starts folded counts from 0 and not from the stored 260. Under 110 it stays folded,
// from 110 up to 140 it opens at 140, and beyond that it takes the width asked for.
TEST(MainComponentDocks, AFoldedSidebarDragStartsFromNothingAndOpensAtLeast140)
{
    TempHome home;
    auto main = mainWithPinnedPads();
    main->setRightBarCollapsed(true);
    auto& divider = main->getRightBarDivider();

    dragBy(divider, -100.0f);
    // The release after 100 px of travel must not pass for the click that opens a folded sidebar.
    EXPECT_TRUE(main->isRightBarCollapsed());
    dragBy(divider, -120.0f);
    EXPECT_FALSE(main->isRightBarCollapsed());
    EXPECT_EQ(main->getPadDockWidth(), 140);
    // The drag before left the sidebar open at 140. Without folding it again the next one would
    // count from there and ask for 140 + 333 = 473.
    main->setRightBarCollapsed(true);
    dragBy(divider, -333.0f);
    EXPECT_EQ(main->getPadDockWidth(), 333);
}

// Two upper limits apply to one value: half the window's width while it runs, and 520 when the
// stored width is read at start. The first window leaves 640 in the file and the second one takes
// 520 from it.
TEST(MainComponentDocks, ArrowKeysNeverFoldTheSidebarAndItsWidthIsReadBackCappedAt520)
{
    TempHome home;
    {
        auto main = mainWithPinnedPads();
        auto& divider = main->getRightBarDivider();
        main->setPadDockWidth(140);
        // The key is reported as handled although the width is already at its lowest. A step of 20
        // would ask for 120, and the keys stop at 140 instead of going on towards the fold.
        EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
        EXPECT_FALSE(main->isRightBarCollapsed());
        EXPECT_EQ(main->getPadDockWidth(), 140);
        EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
        EXPECT_EQ(main->getPadDockWidth(), 160);

        // Wider than the start-up limit is allowed while the window runs: up to half its width.
        dragBy(divider, -900.0f);
        // The drag asked for 160 + 900 = 1060, and half of 1280 is 640.
        EXPECT_EQ(main->getPadDockWidth(), 640);
        main->setRightBarCollapsed(true);
    }
    // The first window is gone by now, so the value counts whether it was written at the end of
    // the drag or when the window closed.
    EXPECT_EQ(MixerSettingsFile::saved(home, "padDockWidth"), "640");
    EXPECT_EQ(MixerSettingsFile::saved(home, "rightBarCollapsed"), "1");

    // This window is built in the same home, so it starts from what the first one saved.
    auto main = std::make_unique<SessionMain>();
    main->setSize(1280, 720);
    EXPECT_EQ(main->getPadDockWidth(), 520);
    EXPECT_TRUE(main->isRightBarCollapsed());
    // The divider carries a fold flag of its own, which has to agree with the window's state right
    // after the start, before anyone has touched it.
    EXPECT_TRUE(main->getRightBarDivider().folded);
    EXPECT_EQ(main->getRightBarDivider().getTitle(), "Right sidebar (folded)");
    // The pads were pinned and shown, so they come back in the folded sidebar.
    ASSERT_NE(main->getPadDock(), nullptr);
    EXPECT_TRUE(main->getRightBarDivider().isVisible());
    EXPECT_FALSE(main->getRightBar().isVisible());
}

// The same kind of divider with its panel on the other side: travel to the right widens, and Right
// is the key that opens. Its limits are 150 and 600.
TEST(MainComponentDocks, TheChannelsListDividerWidensToTheRightFoldsUnder110AndSavesAtOnce)
{
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    main->setSize(1280, 720);
    auto& divider = main->getChannelDockDivider();
    EXPECT_TRUE(divider.panelOnLeft);
    // The list is not docked: the strip sections bar stands there and the divider is hidden.
    EXPECT_FALSE(divider.isVisible());
    EXPECT_TRUE(main->getStripRail().isVisible());

    // The handler is called directly, so it works although the divider is hidden and could not
    // take the key from a user.
    EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(main->getChannelDockWidth(), 240);
    // The window is still alive here, so the key press itself must have written the file.
    EXPECT_EQ(MixerSettingsFile::saved(home, "channelDockWidth"), "240");
    // At 20 px a press, thirty presses could travel 600 px, more than the 450 between the two
    // limits. Each loop therefore ends on a limit, and going down ends at 150 without a fold.
    for (int i = 0; i < 30; ++i)
        divider.keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
    EXPECT_EQ(main->getChannelDockWidth(), 600);
    for (int i = 0; i < 30; ++i)
        divider.keyPressed(juce::KeyPress(juce::KeyPress::leftKey));
    EXPECT_EQ(main->getChannelDockWidth(), 150);
    EXPECT_FALSE(main->isChannelDockCollapsed());

    main->setChannelDockWidth(220);
    dragBy(divider, -115.0f); // asks for 105
    EXPECT_TRUE(main->isChannelDockCollapsed());
    // The 105 asked for only folds the list; the width from before the drag is kept.
    EXPECT_EQ(main->getChannelDockWidth(), 220);
    EXPECT_EQ(MixerSettingsFile::saved(home, "channelDockCollapsed"), "1");
    EXPECT_EQ(divider.getTitle(), "Channels list (folded)");
    // A folded list opens with Right, its opening key, at the width it had.
    EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_FALSE(main->isChannelDockCollapsed());
    // The press that opens the list is not a step as well: the width is 220 and not 240.
    EXPECT_EQ(main->getChannelDockWidth(), 220);
}

TEST(MainComponentDocks, ScreenshotsShowThePinnedPadsBehindTheirDividerOpenAndFolded)
{
    TempHome home;
    auto main = mainWithPinnedPads();
    main->setPadDockWidth(300);
    const auto open = main->createComponentSnapshot(main->getLocalBounds());
    saveArtefact(open, "main-docks-right-sidebar-open");
    // The divider's column is drawn in the bar colour, not the strips' background.
    const auto divider = main->getRightBarDivider().getBounds();
    EXPECT_EQ(open.getPixelAt(divider.getCentreX(), divider.getY() + 5), Theme::topbarBg);

    main->setRightBarCollapsed(true);
    const auto folded = main->createComponentSnapshot(main->getLocalBounds());
    saveArtefact(folded, "main-docks-right-sidebar-folded");
    const auto thin = main->getRightBarDivider().getBounds();
    EXPECT_EQ(thin.getRight(), main->getStripArea().getRight());
    EXPECT_EQ(folded.getPixelAt(thin.getCentreX(), thin.getY() + 5), Theme::topbarBg);
}

namespace
{
/** Presses the splitter, drags it by dy (positive downwards) and lets go. */
void dragSplitter(SideDocks::HSplitter& splitter, float dy)
{
    // The point lies within the divider's height both open, at 8 px, and folded, at 14 px.
    const juce::Point<float> down{40.0f, 3.0f};
    splitter.mouseDown(mouseEventOn(splitter, down, juce::ModifierKeys::leftButtonModifier, 1, down));
    splitter.mouseDrag(
        mouseEventOn(splitter, down.translated(0.0f, dy), juce::ModifierKeys::leftButtonModifier, 1, down));
    splitter.mouseUp(mouseEventOn(splitter, down.translated(0.0f, dy), {}, 1, down));
}

// The height is left to the caller because the room the meters may take depends on it.
std::unique_ptr<MainComponent> mainWithDockedMeters(int height)
{
    auto main = std::make_unique<SessionMain>();
    main->setSize(1400, height);
    main->setMeterDocked(true);
    return main;
}
} // namespace

// The meters stand at the bottom, so travel upwards counts as extra height. Their height is held
// between 160 and the strip area's height less 240.
TEST(MainComponentDocks, TheMeterStripDividerStandsOnTheDockedMetersAndDraggingUpMakesThemTaller)
{
    TempHome home;
    auto main = mainWithDockedMeters(1000);
    auto* meters = main->getDockedMeterStrip();
    ASSERT_NE(meters, nullptr);
    auto& divider = main->getMeterDockDivider();
    const auto area = main->getStripArea();
    ASSERT_TRUE(divider.isVisible());
    EXPECT_EQ(meters->getHeight(), 300);
    EXPECT_EQ(meters->getBottom(), area.getBottom());
    EXPECT_EQ(divider.getBounds(), meters->getBounds().withY(meters->getY() - 8).withHeight(8));
    EXPECT_EQ(main->getStripViewport().getBottom(), divider.getY());
    EXPECT_EQ(divider.getTitle(), "Meter Strip height");
    EXPECT_EQ(divider.getTooltip(), "Drag to share the height between the mixer and the Meter Strip");

    dragSplitter(divider, -50.0f);
    EXPECT_EQ(main->getMeterDockHeight(), 350);
    EXPECT_EQ(meters->getHeight(), 350);
    EXPECT_EQ(MixerSettingsFile::saved(home, "meterDockHeight"), "350");
    // The mixer keeps 240 px of the main area: a drag far up stops there, and its end keeps what it got.
    dragSplitter(divider, -2000.0f);
    // The 240 px left over include the divider's 8, so the strips themselves keep 232.
    EXPECT_EQ(meters->getHeight(), area.getHeight() - 240);
    EXPECT_EQ(main->getMeterDockHeight(), area.getHeight() - 240);
    // Far down stops at 160.
    dragSplitter(divider, 2000.0f);
    EXPECT_EQ(meters->getHeight(), 160);
    EXPECT_FALSE(main->isMeterDockCollapsed()) << "a drag never folds the Meter Strip";

    // Up adds 20, Down takes 20, kept for the delayed save.
    EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(meters->getHeight(), 180);
    EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    // From 180 the first Down gives 160 and the second changes nothing, though it is still
    // reported as handled.
    EXPECT_EQ(meters->getHeight(), 160);
}

// Folding keeps the height, a click brings that height back, and a drag up from the folded state
// starts from 0 and sets a new one. The last drag leaves 250, which the second window must find
// together with the fold.
TEST(MainComponentDocks, TheMeterStripFoldsOnADoubleClickOpensOnAClickAndComesBackFoldedAtStart)
{
    TempHome home;
    {
        auto main = mainWithDockedMeters(1000);
        auto& divider = main->getMeterDockDivider();
        const auto area = main->getStripArea();
        divider.mouseDoubleClick(
            mouseEventOn(divider, {40.0f, 3.0f}, juce::ModifierKeys::leftButtonModifier, 2));
        EXPECT_TRUE(main->isMeterDockCollapsed());
        EXPECT_FALSE(main->getDockedMeterStrip()->isVisible());
        // Across the centre column, under the strips.
        const auto strips = main->getStripViewport().getBounds();
        EXPECT_EQ(divider.getBounds(), strips.withY(area.getBottom() - 14).withHeight(14));
        EXPECT_EQ(main->getStripViewport().getBottom(), area.getBottom() - 14);
        EXPECT_EQ(divider.getTitle(), "Meter Strip (folded)");
        EXPECT_EQ(divider.getTooltip(), "Click to open the Meter Strip again");
        EXPECT_EQ(main->getMeterDockHeight(), 300) << "folding keeps the height";

        // Folded, the keys step nothing, a small move is still a click and a drag down does nothing.
        EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
        EXPECT_TRUE(main->isMeterDockCollapsed());
        dragSplitter(divider, 30.0f);
        EXPECT_TRUE(main->isMeterDockCollapsed());
        // Two pixels of travel still pass for a click, so the meters come back at their kept
        // height of 300.
        dragSplitter(divider, 2.0f);
        EXPECT_FALSE(main->isMeterDockCollapsed());
        EXPECT_EQ(main->getDockedMeterStrip()->getHeight(), 300);
        // After a fold and a click the tooltip has a second sentence, which the text of freshly
        // docked meters in the test above does not have.
        EXPECT_EQ(divider.getTooltip(),
                  "Drag to share the height between the mixer and the Meter Strip. Double-click to fold it.");

        // Dragged up from folded, it opens at 160 and then follows the travel.
        main->setMeterDockCollapsed(true);
        dragSplitter(divider, -5.0f);
        EXPECT_FALSE(main->isMeterDockCollapsed());
        // A click would have brought back 300. The 160 shows that 5 px upwards is already a drag,
        // which asks for 5 and is raised to the minimum.
        EXPECT_EQ(main->getDockedMeterStrip()->getHeight(), 160);
        main->setMeterDockCollapsed(true);
        dragSplitter(divider, -250.0f);
        EXPECT_EQ(main->getDockedMeterStrip()->getHeight(), 250);
        // Folded before the window goes, so that the file holds the fold as well as the height of
        // 250.
        main->setMeterDockCollapsed(true);
    }
    EXPECT_EQ(MixerSettingsFile::saved(home, "meterDockCollapsed"), "1");
    EXPECT_EQ(MixerSettingsFile::saved(home, "meterDockHeight"), "250");

    auto main = std::make_unique<SessionMain>();
    main->setSize(1400, 1000);
    EXPECT_TRUE(main->isMeterDockCollapsed());
    EXPECT_TRUE(main->getMeterDockDivider().collapsed);
    EXPECT_EQ(main->getMeterDockDivider().getTitle(), "Meter Strip (folded)");
    EXPECT_EQ(main->getMeterDockHeight(), 250);
    // The fold state and the height are known at once after the start, but the docked strip may be
    // made only once messages run, so it is waited for before it is used.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getDockedMeterStrip() != nullptr; }));
    EXPECT_FALSE(main->getDockedMeterStrip()->isVisible());
    EXPECT_TRUE(main->getMeterDockDivider().isVisible());
    saveArtefact(main->createComponentSnapshot(main->getLocalBounds()), "main-docks-meter-strip-folded");
}

TEST(MainComponentDocks, InALowWindowTheDockedMeterStripStillGets160)
{
    TempHome home;
    auto main = mainWithDockedMeters(420);
    const auto area = main->getStripArea();
    // The test means something only if the mixer's 240 px would leave the meters less than 160.
    // Then the two limits contradict each other, and the minimum of the meters wins.
    ASSERT_LT(area.getHeight() - 240, 160);
    EXPECT_EQ(main->getDockedMeterStrip()->getHeight(), 160);
    // 160 for the meters and 8 for the divider are taken off; the strips get the rest, even if
    // that is under 240.
    EXPECT_EQ(main->getStripViewport().getHeight(), area.getHeight() - 168);
}

// The rows store values above, below and within the limits: 150 to 600 for the list, 140 to 520
// for the pads and 160 to 2000 for the meters. The last row must come back unchanged.
TEST(MainComponentDocks, StoredSizesComeBackAtStartWithinTheirLimitsAndFoldsWithTheirTitles)
{
    const struct
    {
        const char *channelWidth, *padWidth, *meterHeight;
        int channel, pad, meter;
    } cases[] = {
        {"900", "900", "5000", 600, 520, 2000},
        {"40", "20", "10", 150, 140, 160},
        {"333", "300", "444", 333, 300, 444},
    };
    for (const auto& c : cases)
    {
        TempHome home;
        juce::StringPairArray values;
        values.set("channelDockWidth", c.channelWidth);
        values.set("padDockWidth", c.padWidth);
        values.set("meterDockHeight", c.meterHeight);
        values.set("channelDockCollapsed", "1");
        values.set("meterDockCollapsed", "1");
        // The settings have to be on disk before the window is built, since it reads them then.
        MixerSettingsFile::write(home, values);
        auto main = std::make_unique<SessionMain>();
        EXPECT_EQ(main->getChannelDockWidth(), c.channel) << c.channelWidth;
        EXPECT_EQ(main->getPadDockWidth(), c.pad) << c.padWidth;
        EXPECT_EQ(main->getMeterDockHeight(), c.meter) << c.meterHeight;
        EXPECT_TRUE(main->isChannelDockCollapsed());
        EXPECT_TRUE(main->getChannelDockDivider().folded);
        EXPECT_EQ(main->getChannelDockDivider().getTitle(), "Channels list (folded)");
        EXPECT_TRUE(main->isMeterDockCollapsed());
        EXPECT_EQ(main->getMeterDockDivider().getTooltip(), "Click to open the Meter Strip again");
        // Nothing is written back while restoring.
        EXPECT_EQ(MixerSettingsFile::saved(home, "channelDockWidth"), c.channelWidth);
        // The file still holds the raw text: in the first row the window works with 2000 while
        // 5000 stays stored.
        EXPECT_EQ(MixerSettingsFile::saved(home, "meterDockHeight"), c.meterHeight);
    }
}
