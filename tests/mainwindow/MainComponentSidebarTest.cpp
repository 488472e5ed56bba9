/*
 * Drives the main window's right sidebar through its pages, media (0), pads (1) and jam room (2),
 * and checks what is visible, what is saved and what happens when the window closes. Each test
 * builds a rig, aims the window's jam-room servers at a local fake, sizes the window, then pins
 * docks, clicks tabs or calls the hooks behind the account button. Clicks arrive through the
 * message queue, so their results are awaited by pumping messages up to a time limit. Settings go
 * to the rig's home, which outlives the window: a test can destroy the window, read the saved
 * values and start a second window on them.
 */
#include <gtest/gtest.h>

#include "jamroom/client/FakeSignInServer.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/SignIn.h"
#include "jamroom/client/auth/TokenFile.h"
#include "jamroom/client/ui/VeyraPanel.h"
#include "pads/ui/PadDock.h"
#include "player/ui/RecorderContent.h"
#include "support/Artefacts.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/MixerSettingsFile.h"
#include "support/SessionMain.h"
#include "support/ThemeGuard.h"

namespace
{
/** The window's jam-room service points where nothing listens, so no test reaches outside. */
struct NoService
{
    // Called before a test opens the jam-room tab or makes the client, so the client starts with
    // these servers in place.
    void pointAt(MainComponent& main)
    {
        main.jamRoom().setServers({auth.origin(), {}, "wss://127.0.0.1:9/ws"});
    }
    FakeSignInServer auth;
};

// Puts every page in the sidebar. The jam-room tab is opened last, and opening it shows it, so
// callers start on page 2.
void allThreePages(MainComponent& main)
{
    main.setSize(1400, 800);
    main.setMediaPinned(true);
    main.setPadsPinned(true);
    main.setVeyraDock(true, false);
}

// Crops a picture of the whole window to the sidebar, at one pixel per unit. The bar's bounds are
// in its parent's coordinates, so the crop fits as long as the bar is a direct child of the
// window.
juce::Image sidebarShot(MainComponent& main)
{
    auto& bar = main.getRightBar();
    return main.createComponentSnapshot(bar.getBounds(), true, 1.0f);
}
} // namespace

TEST(MainComponentSidebar, TheSidebarSwitchesItsThreePagesAndKeepsThemAndItsSplitsAcrossARestart)
{
    // Declared before the rig, here and in the other tests, so the fake server is destroyed only
    // after the window that points at it.
    NoService service;
    MainWindowRig rig;
    auto& main = *rig.main;
    service.pointAt(main);
    allThreePages(main);
    auto& bar = main.getRightBar();
    ASSERT_NE(main.getVeyraPanel(), nullptr);
    ASSERT_NE(main.getPadDock(), nullptr);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_TRUE(bar.areTabsShown());
    EXPECT_EQ(bar.getShownPage(), 2) << "opening the jam-room tab shows it";
    EXPECT_TRUE(main.getVeyraPanel()->isVisible());

    // Pairs a page number with the component that must fill the content area when that page is
    // shown; the other two must then be hidden.
    struct Step
    {
        int page;
        juce::Component* shown;
    };
    for (const auto& step :
         {Step{0, &bar.getMedia()}, Step{1, main.getPadDock()}, Step{2, main.getVeyraPanel()}})
    {
        // triggerClick only posts the click, so the page changes while messages are pumped, not on
        // this line.
        bar.getPageTab(step.page).triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return bar.getShownPage() == step.page; }, 5000));
        EXPECT_TRUE(step.shown->isVisible()) << step.page;
        EXPECT_EQ(step.shown->getBounds(), bar.getContentArea()) << step.page;
        for (auto* other : std::initializer_list<juce::Component*>{&bar.getMedia(), main.getPadDock(),
                                                                   main.getVeyraPanel()})
            if (other != step.shown)
                EXPECT_FALSE(other->isVisible()) << step.page;
    }

    // The Pads page with a split the sidebar reports as its splitter does at the end of a drag.
    bar.getPageTab(1).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return bar.getShownPage() == 1; }, 5000));
    const float padsSplit = 0.35f;
    // Setting the split alone stands for the splitter's position; the callback on the next line is
    // called by hand to tell the window, as no real drag takes place.
    bar.setSplit(1, padsSplit);
    bar.onSplitChanged(1, padsSplit);
    // Closing the window comes before the settings are read. The references main and bar are dead
    // from here on, which is why the restarted window gets a name of its own.
    rig.main.reset();
    // The page clicked last is the one saved: 1, although the jam-room tab, page 2, was open
    // earlier.
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "rightBarPage"), "1");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "mediaPinned"), "1");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "veyraDockShown"), "1");
    // The split is stored as text, so it is compared with a small tolerance after the trip through
    // the file.
    EXPECT_NEAR(MixerSettingsFile::saved(rig.home, "rightBarSplit1").getFloatValue(), padsSplit, 1e-4);

    // The same rig and home serve the second window, so it starts from what the first one saved.
    rig.main = std::make_unique<SessionMain>();
    auto& again = *rig.main;
    again.setSize(1400, 800);
    EXPECT_EQ(again.getRightBar().getPage(), 1);
    EXPECT_NEAR(again.getRightBar().getSplit(1), padsSplit, 1e-4);
    EXPECT_TRUE(again.isMediaPinned());
    // The jam-room tab comes back by itself shortly after the start, quietly: the page stays.
    ASSERT_TRUE(pumpMessagesUntil([&] { return again.getVeyraPanel() != nullptr; }, 20000));
    EXPECT_TRUE(again.isVeyraDockShown());
    EXPECT_EQ(again.getRightBar().getPage(), 1);
    // getPage is the remembered choice, getShownPage what can be seen now. If the pads are not
    // pinned after the restart, page 1 has nothing to show and the media page, 0, stands in while
    // the choice stays 1.
    EXPECT_EQ(again.getRightBar().getShownPage(), again.arePadsPinned() ? 1 : 0);
}

TEST(MainComponentSidebar, TheSetupMenusVeyraItemShowsAndHidesTheJamRoomTab)
{
    NoService service;
    MainWindowRig rig;
    auto& main = *rig.main;
    service.pointAt(main);
    main.setSize(1400, 800);
    // Folded first, so that showing the tab has something to unfold.
    main.setRightBarCollapsed(true);
    auto item = MenuItems::find(main.setupMenu(), MainComponent::setupVeyraItem);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->text, "Veyra");
    EXPECT_FALSE(item->isTicked);

    main.handleSetupMenuResult(MainComponent::setupVeyraItem);
    ASSERT_NE(main.getVeyraPanel(), nullptr);
    // The menu is built anew for each look, since the item found earlier keeps the tick it had
    // then.
    EXPECT_TRUE(MenuItems::find(main.setupMenu(), MainComponent::setupVeyraItem)->isTicked);
    EXPECT_FALSE(main.isRightBarCollapsed()) << "showing the tab opens a folded sidebar";
    EXPECT_TRUE(main.getRightBar().isVisible());
    EXPECT_EQ(main.getVeyraPanel()->getParentComponent(), &main.getRightBar());
    EXPECT_EQ(main.getRightBar().getShownPage(), 2);

    // The badge is set by hand so that hiding the tab has one to clear.
    main.getRightBar().setInviteBadge(true);
    main.handleSetupMenuResult(MainComponent::setupVeyraItem);
    EXPECT_EQ(main.getVeyraPanel(), nullptr) << "hiding the tab deletes the panel";
    EXPECT_FALSE(main.getRightBar().hasInviteBadge());
    EXPECT_FALSE(main.getRightBar().isVisible()) << "nothing else is in the sidebar";
    // With the sidebar gone the strips get its width back, up to the right edge of their area.
    EXPECT_EQ(main.getStripViewport().getRight(), main.getStripArea().getRight());
    EXPECT_FALSE(main.isVeyraDockShown());
}

TEST(MainComponentSidebar, TheAccountHooksAnswerFromTheAccountTheClientAndTheUpdateSettings)
{
    NoService service;
    MainWindowRig rig;
    auto& main = *rig.main;
    service.pointAt(main);
    main.setSize(1400, 800);
    auto& button = main.getAccountButton();
    // The same hooks are asked before and after the client exists, so they have to look up the
    // current state at each call.
    auto& host = button.host;
    // Before the client exists.
    EXPECT_EQ(main.jamRoom().client(), nullptr);
    EXPECT_EQ(host.state(), 0);
    EXPECT_EQ(host.name(), "");
    EXPECT_EQ(host.roomName(), "");
    EXPECT_EQ(host.onlineDevices(), 0);
    EXPECT_EQ(button.labelText(), "Sign in");
    EXPECT_NE(host.getHelp, nullptr);
    EXPECT_NE(host.openRemoteSupport, nullptr);
    ASSERT_NE(host.mayGiveSupport, nullptr);
    EXPECT_FALSE(host.mayGiveSupport()) << "no client, so no support right";

    // The button stands at the right end of the menu row.
    EXPECT_EQ(button.getRight(), main.getWidth() - 6);
    EXPECT_EQ(button.getHeight(), 22);
    EXPECT_TRUE(button.isVisible());

    // Only a found version equal to the running one reads as up to date. A different one, such as
    // 99.0.0, or an empty setting gives the bare version.
    for (const auto& [found, expected] :
         {std::pair<juce::String, juce::String>{TESSARO_VERSION, "Version " TESSARO_VERSION " - up to date"},
          {"99.0.0", "Version " TESSARO_VERSION},
          {"", "Version " TESSARO_VERSION}})
    {
        main.saveSetting("updateFound", found);
        EXPECT_EQ(host.updateStatus(), expected) << found;
    }

    // A stored sign-in counts as signed in; the client is not there yet, so it is still connecting.
    VeyraAuth::saveRefreshToken("stored-at-an-earlier-run");
    ASSERT_TRUE(main.ensureVeyraClient(true));
    EXPECT_TRUE(host.signedIn());
    EXPECT_GE(host.state(), 1);
    // This is the client's own model, not a copy: the writes below stand in for messages from a
    // service, and the hooks see them at once.
    auto& model = main.jamRoom().client()->state();
    model.service = 4;
    model.inRoom = false;
    EXPECT_EQ(host.state(), 2);
    model.inRoom = true;
    EXPECT_EQ(host.state(), 3);
    model.devices.resize(3);
    model.devices[0].isThis = true;
    model.devices[0].online = true;
    model.devices[1].online = true;
    // Two of the three devices are online, but the first is this one and is not counted, which
    // leaves 1.
    EXPECT_EQ(host.onlineDevices(), 1);

    // Sign In, Veyra and Your devices all open the jam-room tab.
    main.setRightBarCollapsed(true);
    host.showDevices();
    EXPECT_TRUE(main.isVeyraDockShown());
    EXPECT_FALSE(main.isRightBarCollapsed());
    model.inRoom = false;
    model.devices.clear();
}

TEST(MainComponentSidebar, RendersTheThreePagesInTwoThemes)
{
    NoService service;
    // Declared before the rig, so it is destroyed after the window.
    ThemeGuard guard;
    MainWindowRig rig;
    auto& main = *rig.main;
    service.pointAt(main);
    allThreePages(main);
    main.getPadDock()->refresh();
    auto& bar = main.getRightBar();
    for (const auto& theme : classicAndLightThemes())
    {
        Theme::apply(theme.values);
        Theme::notifyChanged();
        // The window recolours a moment later; its buttons' text colour says when.
        TessaroLookAndFeel probe;
        // The probe takes the new theme's colours directly, which gives the value the window's own
        // look and feel must reach before a picture is taken.
        probe.applyThemeColours();
        const auto wanted = probe.findColour(juce::TextButton::textColourOffId);
        ASSERT_TRUE(pumpMessagesUntil(
            [&] { return main.getLookAndFeel().findColour(juce::TextButton::textColourOffId) == wanted; },
            5000));
        for (int p = 0; p < 3; ++p)
        {
            bar.setPage(p, false);
            // Lets the work posted by the page change run before the picture is taken.
            pumpPostedMessages();
            const auto image = sidebarShot(main);
            EXPECT_TRUE(saveArtefact(image, "docks/Sidebar-" +
                                                SideDocks::RightBar::pageName(p).replace(" ", "-") + "-" +
                                                theme.name)
                            .existsAsFile());
        }
    }
    EXPECT_TRUE(saveArtefact(main.createComponentSnapshot(main.getLocalBounds()), "docks/MainWindow-sidebar")
                    .existsAsFile());
}

TEST(MainComponentSidebar, TheMediaWindowsPinPutsTheMediaPageInAndTheSidebarsCrossTakesItOut)
{
    NoService service;
    MainWindowRig rig;
    auto& main = *rig.main;
    service.pointAt(main);
    main.setSize(1400, 800);
    EXPECT_FALSE(main.getRightBar().isVisible());
    main.showRecorder(true);
    // The recorder window stays open to the end of the test, so this pointer can still be read
    // after the page has been taken out again.
    auto* content = main.recorderContent();
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->pinToggle.getToggleState());
    content->pinToggle.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.isMediaPinned(); }, 5000));
    auto& bar = main.getRightBar();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_TRUE(bar.getMedia().isVisible());
    EXPECT_EQ(bar.getMedia().getBounds(), bar.getContentArea());

    bar.getMedia().getUnpinButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !main.isMediaPinned(); }, 5000));
    EXPECT_FALSE(content->pinToggle.getToggleState()) << "the open window's PIN follows";
    EXPECT_FALSE(bar.isVisible());
    rig.main.reset();
    // Unpinning is written as an explicit 0, not left out of the file.
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "mediaPinned"), "0");
}

// Guards against the window reading its freed pad listing as it closes with the pads pinned (built with
// the address sanitizer, a read of freed memory stops the test): the listing goes before the jam-room
// tab, whose leaving lays the sidebar out again.
TEST(MainComponentSidebar, TheWindowClosesCleanlyInEveryDockState)
{
    // With none the pads are never touched; floating asks for them unpinned, which is a different
    // call from making no call.
    enum Pads
    {
        none,
        pinned,
        floating
    };
    // The page is both the one asked for and the one expected to be shown, so it must be a page
    // the row itself puts in the sidebar.
    struct State
    {
        const char* name;
        bool media;
        Pads pads;
        bool room;
        int page;
    };
    const State states[] = {
        {"pads pinned on their page", false, pinned, false, 1},
        {"pads pinned, the media page shown", true, pinned, false, 0},
        {"pads and the jam-room tab, the pads shown", false, pinned, true, 1},
        {"every page, the jam-room tab shown", true, pinned, true, 2},
        {"the media page alone", true, none, false, 0},
        {"the pads in their own window", true, floating, false, 0},
    };
    for (const auto& state : states)
    {
        SCOPED_TRACE(state.name);
        NoService service;
        MainWindowRig rig;
        auto& main = *rig.main;
        service.pointAt(main);
        main.setSize(1400, 800);
        main.setMediaPinned(state.media);
        if (state.pads != none)
            main.setPadsPinned(state.pads == pinned);
        if (state.room)
            main.setVeyraDock(true, false);
        auto& bar = main.getRightBar();
        // Chosen after the docks are in, because opening the jam-room tab shows it: in the third
        // row the tab would leave page 2 in front, and this brings back page 1.
        bar.setPage(state.page, false);
        if (state.pads == pinned)
        {
            ASSERT_NE(main.getPadDock(), nullptr);
            EXPECT_EQ(main.getPadDock()->getParentComponent(), &bar);
        }
        EXPECT_EQ(bar.getShownPage(), state.page);
        // The close is the step under test, run while the trace still names the state. The checks
        // stand before it because main and bar are gone afterwards.
        rig.main.reset();
    }
}
