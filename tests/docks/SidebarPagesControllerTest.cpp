// The right sidebar's Media page over a plain sidebar of the test's own: no main window, no Media
// window, a settings file in a fresh home, and a frame that records what the controller asked of it.
#include "docks/DocksController.h"
#include "docks/RightBar.h"
#include "docks/SidebarPagesController.h"
#include "effects/editors/MeterSuiteEditor.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadDock.h"
#include "player/ui/MediaChannel.h"
#include "player/ui/MediaPage.h"
#include "strip/MixerStrips.h"
#include "support/DocksSettingsFrame.h"
#include "support/EditSession.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/ServicesWindow.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
struct TestFrame : PlainDocksFrame, A11y::Announcer, MediaChannel, MediaPage
{
    TestFrame() { window.setSize(1200, 800); }

    void showWindow(bool bringToFront) override { shown.push_back(bringToFront); }
    bool ensureMediaChannel(bool reveal) override
    {
        channelsMade += reveal ? 0 : 1;
        return true;
    }
    void wireCompact(SideDocks::MediaCompact&) override { ++wired; }
    void dropHiddenWindow() override { ++dropped; }
    void followPin(bool pinned) override { followed.push_back(pinned); }
    void announce(const juce::String& text, bool) override { said.add(text); }

    bool quietOver = true;
    /** Started at 0 on a clock that stands past the quiet time while `quietOver` is set, at 0 else. */
    StartupQuiet startup{[this] { return quietOver ? StartupQuiet::quietMs : 0u; }, 0};
    std::vector<bool> shown, followed;
    int channelsMade = 0, wired = 0, dropped = 0;
    juce::StringArray said;
};

struct PagesRig
{
    PagesRig()
    {
        docks.setupDividers();
        bar.setSize(260, 700);
        bar.onLayoutChanged = [this] { ++barLayouts; };
    }

    TestFrame frame;
    DocksController docks{frame.windowSettings, frame.window, frame.docksLayout};
    MeterSuiteRegistry meterSuites;
    SideDocks::RightBar bar{meterSuites};
    MixerStrips mixer;
    int barLayouts = 0;
    std::unique_ptr<SidebarPagesController> pages = std::make_unique<SidebarPagesController>(
        docks, bar, mixer, frame, frame, frame.docksLayout, frame, frame.startup);
};
} // namespace

// Guards against a pin that adds a Media channel within the start-up quiet time, a restored pin that
// turns the page or speaks, and an unpin that leaves a hidden Media window behind.
TEST(SidebarPagesController, PinningAndUnpinningThePlayerTakeTheirStepsInEachCase)
{
    struct Case
    {
        const char* name;
        bool pinned, restoring, quietOver;
        int channelsMade, dropped;
        std::vector<bool> shown;
        int page;
        juce::StringArray said;
    };
    using Bar = SideDocks::RightBar;
    const Case cases[] = {
        {"pin", true, false, true, 1, 0, {false}, Bar::mediaPage, {"Player pinned to the sidebar"}},
        {"pin at start", true, false, false, 0, 0, {false}, Bar::mediaPage, {"Player pinned to the sidebar"}},
        {"restored pin", true, true, false, 0, 0, {false}, Bar::padsPage, {}},
        {"unpin", false, false, true, 0, 1, {}, Bar::padsPage, {"Player unpinned"}},
        {"restored unpin", false, true, true, 0, 1, {}, Bar::padsPage, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PagesRig rig;
        rig.frame.quietOver = c.quietOver;
        rig.bar.mediaPinned = !c.pinned;
        rig.bar.setPage(Bar::padsPage, false);
        rig.pages->setMediaPinned(c.pinned, c.restoring);
        EXPECT_EQ(rig.docks.pins().mediaPinned, c.pinned);
        EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "mediaPinned"), c.pinned ? "1" : "0");
        EXPECT_EQ(rig.bar.mediaPinned, c.pinned);
        EXPECT_EQ(rig.frame.channelsMade, c.channelsMade);
        EXPECT_EQ(rig.frame.dropped, c.dropped);
        EXPECT_EQ(rig.frame.shown, c.shown);
        EXPECT_EQ(rig.frame.followed, std::vector<bool>{c.pinned});
        EXPECT_EQ(rig.barLayouts, 1);
        EXPECT_EQ(rig.bar.getPage(), c.page);
        EXPECT_EQ(rig.frame.said, c.said);
    }
}

// Guards against a recalled window set that pins the player adding a Media channel, turning the page or
// speaking over the set's own announcement.
TEST(SidebarPagesController, ASetsPinTakesThePinsStepsButAddsNoChannelTurnsNoPageAndSaysNothing)
{
    using Bar = SideDocks::RightBar;
    PagesRig rig;
    rig.frame.quietOver = true;
    rig.bar.setPage(Bar::padsPage, false);
    rig.pages->pinMediaForSet();
    EXPECT_TRUE(rig.docks.pins().mediaPinned);
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "mediaPinned"), "1");
    EXPECT_TRUE(rig.bar.mediaPinned);
    EXPECT_EQ(rig.frame.channelsMade, 0);
    EXPECT_EQ(rig.frame.shown, std::vector<bool>{false}) << "built behind the pinned player, not shown";
    EXPECT_EQ(rig.frame.followed, std::vector<bool>{true});
    EXPECT_EQ(rig.barLayouts, 1);
    EXPECT_EQ(rig.bar.getPage(), Bar::padsPage);
    EXPECT_TRUE(rig.frame.said.isEmpty());
}

// Guards against the start-up pin building a Media window for a pin withdrawn meanwhile, or one that
// reaches a controller already gone.
TEST(SidebarPagesController, TheHooksRestoreTheStoredPinOnceTheWindowIsDoneAndOnlyIfItStands)
{
    for (const bool withdrawn : {false, true})
    {
        SCOPED_TRACE(withdrawn ? "withdrawn" : "kept");
        PagesRig rig;
        rig.docks.setMediaPinned(true);
        rig.frame.quietOver = false;
        rig.pages->installSidebarHooks();
        EXPECT_TRUE(rig.bar.mediaPinned);
        EXPECT_EQ(rig.frame.wired, 1);
        EXPECT_TRUE(rig.frame.shown.empty()) << "not before the window is done";
        if (withdrawn)
            rig.docks.setMediaPinned(false);
        pumpPostedMessages();
        EXPECT_EQ(rig.frame.shown, withdrawn ? std::vector<bool>{} : std::vector<bool>{false});
        EXPECT_TRUE(rig.frame.said.isEmpty());
        EXPECT_EQ(rig.bar.getPage(), SideDocks::RightBar::mediaPage);
    }

    PagesRig rig;
    rig.docks.setMediaPinned(true);
    rig.pages->installSidebarHooks();
    rig.pages.reset();
    pumpPostedMessages();
    EXPECT_TRUE(rig.frame.shown.empty());
}

TEST(SidebarPagesController, TheMediaPagesButtonsOpenTheWindowAndUnpinAndAPinnedMeterSuiteUnfoldsTheSidebar)
{
    PagesRig rig;
    rig.pages->installSidebarHooks();
    rig.bar.getMedia().onOpenMediaWindow();
    EXPECT_EQ(rig.frame.shown, std::vector<bool>{true});
    rig.pages->setMediaPinned(true);
    rig.bar.getMedia().onUnpin();
    EXPECT_FALSE(rig.docks.pins().mediaPinned);
    EXPECT_FALSE(rig.bar.mediaPinned);
    EXPECT_EQ(rig.frame.said[1], "Player unpinned");

    rig.pages->meterSuitePinned();
    EXPECT_FALSE(rig.docks.sizes().rightBarCollapsed);
    rig.docks.setRightBarCollapsed(true);
    rig.pages->meterSuitePinned();
    EXPECT_FALSE(rig.docks.sizes().rightBarCollapsed);
}

// Guards against a pad listing shown in the sidebar on another page than its own, one left in the sidebar
// after it is hidden, a width left from a drag that the next step starts from, and columns that do not
// make room for the listing or take it back.
TEST(SidebarPagesController, ThePadListingGoesOnItsPageAndComesOffWithTheColumnsPlacedAgainEachTime)
{
    PagesRig rig;
    SamplePads pads;
    PadDock listing{pads, [] {}, [] {}, [] {}};
    auto& sizes = rig.docks.sizes();
    sizes.padDockRequest = sizes.padDockWidth + 40;
    const int placed = rig.frame.docksLayout.placed;

    rig.pages->placePadDock(&listing);
    EXPECT_EQ(listing.getParentComponent(), &rig.bar);
    EXPECT_TRUE(listing.isVisible());
    EXPECT_TRUE(rig.bar.padsPinned);
    EXPECT_EQ(rig.bar.getPage(), SideDocks::RightBar::padsPage);
    EXPECT_EQ(sizes.padDockRequest, sizes.padDockWidth);
    EXPECT_EQ(rig.frame.docksLayout.placed, placed + 1);

    rig.bar.setPage(SideDocks::RightBar::mediaPage, false);
    sizes.padDockRequest = sizes.padDockWidth + 40;
    rig.pages->placePadDock(nullptr);
    EXPECT_EQ(listing.getParentComponent(), nullptr);
    EXPECT_FALSE(rig.bar.padsPinned);
    EXPECT_EQ(rig.bar.getPage(), SideDocks::RightBar::mediaPage) << "taking the listing off turns no page";
    EXPECT_EQ(sizes.padDockRequest, sizes.padDockWidth);
    EXPECT_EQ(rig.frame.docksLayout.placed, placed + 2);
}

// Guards against a Meter Suite pinned from its editor that leaves the sidebar folded: the editor reaches
// the sidebar's pages through its window's registry, with no main window between.
TEST(SidebarPagesController, AMeterSuitePinnedInItsEditorUnfoldsTheSidebarOfItsWindow)
{
    PagesRig rig;
    ServicesWindow window;
    WindowServices::Offers offers(window.registry);
    offers.add<MeterSuiteEffect::PinListener>(*rig.pages);
    EditSession session;
    auto suite = std::make_unique<MeterSuite>();
    MeterSuiteEditor editor{session.place(*suite)};
    window.addChildComponent(editor);
    rig.docks.setRightBarCollapsed(true);
    editor.pinToggle.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return suite->getParam(MeterSuite::pinToSidebar) == 1.0f; }));
    EXPECT_FALSE(rig.docks.sizes().rightBarCollapsed);
    window.removeChildComponent(&editor);
}

// Guards against a sidebar whose page or bottom tab the next start does not find where it was left, and
// against a sidebar that still writes through a controller that is gone.
TEST(SidebarPagesController, ThePageAndTheBottomTabTheSidebarTurnsToAreKeptInTheSettings)
{
    PagesRig rig;
    rig.bar.setPage(1, false);
    EXPECT_EQ(rig.frame.settings.getValue("rightBarPage"), "1") << "kept for the file's delayed save";
    rig.bar.setBottomTab(1, true);
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "rightBottomTab"), "1") << "written at once";

    rig.pages.reset();
    rig.bar.setPage(0, false);
    rig.bar.setBottomTab(0, true);
    EXPECT_EQ(rig.frame.settings.getValue("rightBarPage"), "1");
    EXPECT_EQ(rig.frame.settings.getValue("rightBottomTab"), "1");
}

// Guards against a sidebar that opens at its first page, its middle splits and its first bottom tab at each
// start whatever was left, and a start that writes over the file what it only read.
TEST(SidebarPagesController, TheStartTurnsTheSidebarToThePageTheSplitsAndTheTabItWasLeftAt)
{
    PagesRig rig;
    auto& s = rig.frame.settings;
    s.setValue("rightBarPage", SideDocks::RightBar::padsPage);
    s.setValue("rightBarSplit0", 0.25);
    s.setValue("rightBarSplit1", 0.75);
    s.setValue("rightBottomTab", 1);
    ASSERT_TRUE(s.save());
    const auto onDisk = MixerSettingsFile::location(rig.frame.home).loadFileAsString();

    rig.pages->loadStoredLayout();
    EXPECT_EQ(rig.bar.getPage(), SideDocks::RightBar::padsPage);
    EXPECT_FLOAT_EQ(rig.bar.getSplit(0), 0.25f);
    EXPECT_FLOAT_EQ(rig.bar.getSplit(1), 0.75f);
    EXPECT_EQ(rig.bar.getBottomTab(), 1);
    s.saveIfNeeded();
    EXPECT_EQ(MixerSettingsFile::location(rig.frame.home).loadFileAsString(), onDisk);
}
