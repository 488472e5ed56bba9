/*
 * Drives the main window through its public calls and button clicks, and checks where the pad
 * listing ends up: in the right sidebar while the pads are pinned, or in a pad window of its own.
 * Tests that look at layout set the main window to 1400 x 800 first, so the expected positions
 * follow from the 260 px listing and the 6 px divider. Button clicks are delivered as messages, so
 * the tests pump the queue before reading the outcome. The restart test keeps one rig and replaces
 * the main window inside it.
 */
#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "pads/ui/PadDock.h"
#include "pads/ui/PadPanel.h"
#include "pads/ui/PadWindow.h"
#include "support/Artefacts.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/SessionMain.h"
#include "support/WindowManagedTest.h"

namespace
{
class PadDockWiringTest : public WindowManagedTest
{
protected:
    // Returns the first master strip in strip order, or null when there is none, so callers assert
    // before use. The pointer is borrowed from the main window and must not outlive its strip.
    static const ChannelStrip* master(MainComponent& main)
    {
        for (const auto& strip : main.getStrips())
            if (strip->getType() == ChannelType::master)
                return strip.get();
        return nullptr;
    }
};

TEST_F(PadDockWiringTest, PinnedPadsListBesideTheMasterChannelAndRecordFromEveryChannel)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1400, 800);
    // The dock does not exist until the pads are pinned, hence the null check before and the
    // non-null check after.
    EXPECT_EQ(main.getPadDock(), nullptr);
    main.setPadsPinned(true);
    auto* dock = main.getPadDock();
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(main.arePadsPinned());
    auto& bar = main.getRightBar();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(dock->getParentComponent(), &bar);
    // Alone in the sidebar the listing fills its content area, 5 px in from each edge.
    EXPECT_EQ(dock->getBounds(), bar.getLocalBounds().reduced(5));
    EXPECT_EQ(bar.getWidth(), 260);
    // The sidebar's 6 px divider stands between the strips and the listing.
    EXPECT_EQ(bar.getRight(), main.getStripViewport().getRight() + 6 + 260);
    EXPECT_FALSE(dock->isInPadWindow());

    // The master strip stands at the right end of the mixer, the listing right of it.
    const auto* m = master(main);
    ASSERT_NE(m, nullptr);
    const auto masterRight = main.getLocalArea(m, m->getLocalBounds()).getRight();
    // Both sides are measured from the main window's left edge: the strip through getLocalArea,
    // the listing as the difference of two screen positions. Their parents differ, so their own x
    // values could not be compared.
    EXPECT_LE(masterRight, dock->getScreenX() - main.getScreenX());

    // No pad window was opened, and the listing offers every channel to record, but no group or master
    // (their sums), then the four buses.
    EXPECT_EQ(main.getPadWindow(), nullptr);
    const auto sources = dock->buildSourceMenu();
    EXPECT_EQ(MenuItems::ids(sources).size(), main.getEngine().samplePads().recordSources().size());
    size_t channels = 0, sums = 0;
    for (const auto& strip : main.getStrips())
    {
        const auto type = strip->getType();
        const bool channel =
            type == ChannelType::audio || type == ChannelType::instrument || type == ChannelType::aux;
        (channel ? channels : sums) += 1;
    }
    // Without at least one group or master strip the next count would hold even if sums were
    // offered, so the test stops here. With 6 channels and 2 sums, for example, 10 entries are
    // expected, not 12.
    ASSERT_GT(sums, 0u);
    EXPECT_EQ(MenuItems::ids(sources).size(), channels + 4);
    EXPECT_TRUE(MenuItems::find(sources, MenuItems::ids(sources)[0])->isEnabled);

    main.getEngine().samplePads().setPadName(0, "Kick");
    main.getEngine().samplePads().swapSample(0, nullptr);
    dock->refresh();
    EXPECT_TRUE(saveArtefact(main.createComponentSnapshot(main.getLocalBounds()), "pads/MainWindow-pad-dock")
                    .existsAsFile());
}

TEST_F(PadDockWiringTest, HidingKeepsTheListingWithItsSelectionForTheNextShow)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1400, 800);
    main.setPadsPinned(true);
    auto* dock = main.getPadDock();
    ASSERT_NE(dock, nullptr);
    dock->select(7, {});
    // Read while the sidebar is open; the width after hiding is compared with this value.
    const int stripsWidth = main.getStripViewport().getWidth();
    dock->hideIconButton().triggerClick();
    // triggerClick posts the click rather than running it, so nothing has changed until the queue
    // is pumped.
    pumpPostedMessages();
    EXPECT_FALSE(main.getRightBar().isVisible());
    EXPECT_EQ(main.getStripViewport().getWidth(), stripsWidth + 6 + 260) << "the strips take the room back";
    main.handleViewMenuResult(4);
    // The same pointer means the dock was hidden and shown again, not rebuilt; a rebuilt one could
    // have lost the selection of pad 7.
    EXPECT_EQ(main.getPadDock(), dock);
    EXPECT_TRUE(main.getRightBar().isVisible());
    EXPECT_EQ(dock->getSelection(), std::set<int>{7});
    EXPECT_EQ(main.getPadWindow(), nullptr) << "pinned pads show in the listing, not the window";
}

TEST_F(PadDockWiringTest, UnpinningOpensTheWindowWhosePinButtonPinsThePadsAgain)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1400, 800);
    main.setPadsPinned(true);
    // The round trip starts at the listing's own pin button and ends at the one in the window's
    // panel, so both ways of switching are covered.
    main.getPadDock()->pinIconButton().triggerClick();
    pumpPostedMessages();
    EXPECT_FALSE(main.arePadsPinned());
    EXPECT_FALSE(main.getRightBar().isVisible());
    auto* window = main.getPadWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(window->panel().pinIconButton().isVisible());
    window->panel().pinIconButton().triggerClick();
    pumpPostedMessages();
    EXPECT_TRUE(main.arePadsPinned());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(main.getRightBar().isVisible());
}

TEST_F(PadDockWiringTest, PinnedAndShownPadsComeBackAtTheNextStart)
{
    MainWindowRig rig;
    rig.main->setPadsPinned(true);
    // The old window is destroyed before the new one is built. Assigning make_unique directly
    // would construct the second while the first still exists, so it could not pick up what the
    // first leaves behind when it closes.
    rig.main.reset();
    rig.main = std::make_unique<SessionMain>();
    EXPECT_TRUE(rig.main->arePadsPinned());
    ASSERT_NE(rig.main->getPadDock(), nullptr);
    EXPECT_EQ(rig.main->getPadDock()->getParentComponent(), &rig.main->getRightBar());

    rig.main->showPadDock(false);
    rig.main.reset();
    rig.main = std::make_unique<SessionMain>();
    EXPECT_TRUE(rig.main->arePadsPinned());
    // Pinned and shown are restored separately: the pads are still pinned after the restart, but a
    // listing that was hidden is not created.
    EXPECT_EQ(rig.main->getPadDock(), nullptr);
}

TEST_F(PadDockWiringTest, ThePadWindowSwitchesToTheListingAndBackKeepingItsCorner)
{
    MainWindowRig rig;
    rig.main->runKeyCommand("window.pads");
    auto* window = rig.main->getPadWindow();
    ASSERT_NE(window, nullptr);
    // Under load the window system can report a new window's place late and move it once (seen: by 1
    // and 20 pixels); the corner to keep is read once the window has stood still for 300 ms.
    auto corner = window->getPosition();
    // Counts readings in a row that match the one before, 100 ms apart. If the window moves after
    // two equal readings, the count drops to 0 and the new place becomes the one to match. After
    // 40 tries, about 4 seconds, the loop ends without failing and the last position is used.
    for (int still = 0, tries = 0; still < 3 && tries < 40; ++tries)
    {
        pumpMessages(100);
        const auto now = window->getPosition();
        still = now == corner ? still + 1 : 0;
        corner = now;
    }
    // Holds size as well as corner: the switch to the listing may resize the window, so there just
    // the corner is compared, while the way back must restore the whole rectangle.
    const auto grid = window->getBounds();
    window->panel().listingIconButton().triggerClick();
    pumpPostedMessages();
    ASSERT_TRUE(window->isListMode());
    ASSERT_NE(window->listing(), nullptr);
    EXPECT_TRUE(window->listing()->isInPadWindow());
    EXPECT_GE(window->getWidth(), 260);
    EXPECT_GE(window->getHeight(), 360);
    EXPECT_EQ(window->getPosition(), grid.getPosition());
    window->listing()->editorIconButton().triggerClick();
    // Waits on the mode itself, since the listing is gone once the window leaves list mode and
    // must be fetched again through the window, not kept in a pointer.
    ASSERT_TRUE(pumpMessagesUntil([window] { return !window->isListMode(); }));
    EXPECT_EQ(window->listing(), nullptr);
    EXPECT_EQ(window->getBounds(), grid);
}
} // namespace

// Guards against a sidebar width left over from a fold being the start of the next arrow-key step.
TEST_F(PadDockWiringTest, ShowingTheListingStartsTheNextWidthStepFromItsWidth)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1400, 800);
    main.setPadsPinned(true);
    main.setPadDockWidth(50);
    // A width of 50 folds the sidebar. That is the precondition of this test, so it stops here if
    // the fold did not happen.
    ASSERT_TRUE(main.isRightBarCollapsed());
    main.showPadDock(false);
    main.setRightBarCollapsed(false);
    main.showPadDock(true);
    main.getRightBarDivider().onStep(20);
    // 260 from the listing shown again plus the step of 20. Counting from the 50 set earlier would
    // give 70.
    EXPECT_EQ(main.getPadDockWidth(), 280);
    EXPECT_FALSE(main.isRightBarCollapsed());
}
