#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "pads/ui/PadDock.h"
#include "support/Artefacts.h"
#include "support/MixerSettingsFile.h"
#include "support/MouseEvents.h"
#include "support/TempHome.h"

namespace
{
/** Presses the divider, drags it by dx (positive to the right) and lets go. */
void dragBy(PadDockDivider& divider, float dx)
{
    const juce::Point<float> down{3.0f, 50.0f};
    divider.mouseDown(mouseEventOn(divider, down, juce::ModifierKeys::leftButtonModifier, 1, down));
    divider.mouseDrag(
        mouseEventOn(divider, down.translated(dx, 0.0f), juce::ModifierKeys::leftButtonModifier, 1, down));
    divider.mouseUp(mouseEventOn(divider, down.translated(dx, 0.0f), {}, 1, down));
}

void click(PadDockDivider& divider)
{
    dragBy(divider, 0.0f);
}

std::unique_ptr<MainComponent> mainWithPinnedPads()
{
    auto main = std::make_unique<MainComponent>();
    main->setSize(1280, 720);
    main->setPadsPinned(true);
    return main;
}
} // namespace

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
    EXPECT_EQ(divider.getBounds(), bar.getBounds().withX(bar.getX() - 6).withWidth(6));
    EXPECT_EQ(main->getStripViewport().getRight(), divider.getX());
    EXPECT_EQ(divider.getTitle(), "Sample Pads panel width");

    dragBy(divider, -40.0f);
    EXPECT_EQ(main->getPadDockWidth(), 300);
    EXPECT_EQ(bar.getWidth(), 300);
    EXPECT_EQ(main->getStripViewport().getRight(), divider.getX());
}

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
    EXPECT_EQ(divider.getBounds(), area.withX(area.getRight() - 12).withWidth(12));
    EXPECT_EQ(main->getStripViewport().getRight(), area.getRight() - 12);
    EXPECT_EQ(divider.getTitle(), "Right sidebar (folded)");

    click(divider);
    EXPECT_FALSE(main->isRightBarCollapsed());
    EXPECT_EQ(main->getRightBar().getWidth(), 260);
    EXPECT_EQ(divider.getTitle(), "Sample Pads panel width");
}

TEST(MainComponentDocks, AFoldedSidebarDragStartsFromNothingAndOpensAtLeast140)
{
    TempHome home;
    auto main = mainWithPinnedPads();
    main->setRightBarCollapsed(true);
    auto& divider = main->getRightBarDivider();

    dragBy(divider, -100.0f);
    EXPECT_TRUE(main->isRightBarCollapsed());
    dragBy(divider, -120.0f);
    EXPECT_FALSE(main->isRightBarCollapsed());
    EXPECT_EQ(main->getPadDockWidth(), 140);
    main->setRightBarCollapsed(true);
    dragBy(divider, -333.0f);
    EXPECT_EQ(main->getPadDockWidth(), 333);
}

TEST(MainComponentDocks, ArrowKeysNeverFoldTheSidebarAndItsWidthIsReadBackCappedAt520)
{
    TempHome home;
    {
        auto main = mainWithPinnedPads();
        auto& divider = main->getRightBarDivider();
        main->setPadDockWidth(140);
        EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
        EXPECT_FALSE(main->isRightBarCollapsed());
        EXPECT_EQ(main->getPadDockWidth(), 140);
        EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
        EXPECT_EQ(main->getPadDockWidth(), 160);

        // Wider than the start-up limit is allowed while the window runs: up to half its width.
        dragBy(divider, -900.0f);
        EXPECT_EQ(main->getPadDockWidth(), 640);
        main->setRightBarCollapsed(true);
    }
    EXPECT_EQ(MixerSettingsFile::saved(home, "padDockWidth"), "640");
    EXPECT_EQ(MixerSettingsFile::saved(home, "rightBarCollapsed"), "1");

    auto main = std::make_unique<MainComponent>();
    main->setSize(1280, 720);
    EXPECT_EQ(main->getPadDockWidth(), 520);
    EXPECT_TRUE(main->isRightBarCollapsed());
    EXPECT_TRUE(main->getRightBarDivider().folded);
    EXPECT_EQ(main->getRightBarDivider().getTitle(), "Right sidebar (folded)");
    // The pads were pinned and shown, so they come back in the folded sidebar.
    ASSERT_NE(main->getPadDock(), nullptr);
    EXPECT_TRUE(main->getRightBarDivider().isVisible());
    EXPECT_FALSE(main->getRightBar().isVisible());
}

TEST(MainComponentDocks, TheChannelsListDividerWidensToTheRightFoldsUnder110AndSavesAtOnce)
{
    TempHome home;
    auto main = std::make_unique<MainComponent>();
    main->setSize(1280, 720);
    auto& divider = main->getChannelDockDivider();
    EXPECT_TRUE(divider.panelOnLeft);
    // The list is not docked: the strip sections bar stands there and the divider is hidden.
    EXPECT_FALSE(divider.isVisible());
    EXPECT_TRUE(main->getStripRail().isVisible());

    EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(main->getChannelDockWidth(), 240);
    EXPECT_EQ(MixerSettingsFile::saved(home, "channelDockWidth"), "240");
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
    EXPECT_EQ(main->getChannelDockWidth(), 220);
    EXPECT_EQ(MixerSettingsFile::saved(home, "channelDockCollapsed"), "1");
    EXPECT_EQ(divider.getTitle(), "Channels list (folded)");
    // A folded list opens with Right, its opening key, at the width it had.
    EXPECT_TRUE(divider.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_FALSE(main->isChannelDockCollapsed());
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
