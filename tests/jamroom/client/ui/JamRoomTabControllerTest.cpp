// The jam-room tab, its menu item and the account button's hooks over views of the test's own: a right
// sidebar and an account button with no main window, and a jam-room controller over a session whose
// client asks no server.
#include "app/SettingsFile.h"
#include "app/UpdateChecks.h"
#include "docks/AccountButton.h"
#include "docks/RightBar.h"
#include "docks/SidebarFold.h"
#include "jamroom/client/JamRoomSession.h"
#include "engine/PeerAudioLink.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/ui/JamRoomController.h"
#include "jamroom/client/ui/JamRoomTabController.h"
#include "jamroom/client/ui/VeyraPanel.h"
#include "remotehelp/RemoteGuard.h"
#include "support/CountedLayout.h"
#include "support/DelayedWitness.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
constexpr int menuItem = JamRoomTabController::tabMenuItem;

/** The window both controllers sit in: a plain component, a settings file in a fresh home and a record of
    what the tab controller asked of it. */
struct TabFrame : JamRoomController::PeerPorts, UpdateChecks, SidebarFold
{
    TabFrame() { window.setSize(900, 600); }

    void jamPeersChanged() override {}

    void unfoldRightBarQuietly() override { ++unfolds; }
    const juce::String& foundVersion() const noexcept override { return found; }
    void checkForUpdates(bool manual) override { updateChecks += manual ? 1 : 0; }

    TempHome home;
    SettingsFile windowSettings{MixerSettingsFile::location(home), MixerSettingsFile::options()};
    juce::PropertiesFile& settings = *windowSettings.get();
    juce::Component window;
    juce::String found;
    int unfolds = 0, updateChecks = 0;
    /** The layout the tab asks for: the columns placed again (`layouts`) and the whole window laid out
        again (`accountLayouts`). */
    CountedLayout tabLayout;
    /** The jam-room controller's layout, which these tests leave alone. */
    CountedLayout jamLayout;
    int& layouts = tabLayout.placed;
    int& accountLayouts = tabLayout.laidOut;
};

struct TabRig
{
    TabRig()
    {
        // The framework's windows set properties that this display server answers with errors.
        X11Support::tolerateXErrors();
        frame.settings.getFile().getParentDirectory().createDirectory();
        sidebar.setSize(320, 600);
        tab.emplace(jamRoom, sidebar, frame, account, frame, frame.windowSettings, frame.tabLayout);
    }
    ~TabRig()
    {
        tab.reset();
        jamRoom.close();
        session.close();
    }

    TabFrame frame;
    PeerAudioLink bridge;
    RemoteGuard guard;
    JamRoomSession session{bridge, {.version = "2.5.4"}};
    juce::AudioDeviceManager devices;
    JamRoomController jamRoom{session,      guard,        devices,         frame.windowSettings,
                              frame.window, frame.window, frame.jamLayout, frame};
    MeterSuiteRegistry meterSuites;
    SideDocks::RightBar sidebar{meterSuites};
    AccountUi::Button account;
    std::optional<JamRoomTabController> tab;
};
} // namespace

TEST(JamRoomTabController, ShowingTheTabHandsTheSidebarAPanelOnTheClientAndHidingTakesItBack)
{
    struct Case
    {
        bool quiet;
        int pageAfter, unfolds;
    };
    // Quiet is the form a restored layout uses: the sidebar keeps its page and its fold.
    for (const auto& c : {Case{false, SideDocks::RightBar::jamRoomPage, 1}, Case{true, 0, 0}})
    {
        SCOPED_TRACE(c.quiet ? "quiet" : "asked for");
        TabRig rig;
        auto& tab = *rig.tab;
        EXPECT_FALSE(tab.isShown());
        EXPECT_EQ(rig.jamRoom.client(), nullptr);

        tab.setVeyraDock(true, c.quiet);
        ASSERT_TRUE(tab.isShown());
        ASSERT_NE(rig.jamRoom.client(), nullptr) << "the tab starts the client it shows";
        auto* panel = tab.panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(rig.sidebar.veyraPanel, panel);
        EXPECT_EQ(panel->getParentComponent(), &rig.sidebar);
        EXPECT_EQ(rig.sidebar.getPage(), c.pageAfter);
        EXPECT_EQ(rig.frame.unfolds, c.unfolds);
        EXPECT_EQ(rig.frame.settings.getValue("veyraDockShown"), "1");
        EXPECT_EQ(rig.frame.layouts, 1) << "the strips make room for the tab";

        tab.setVeyraDock(true, c.quiet);
        EXPECT_EQ(tab.panel(), panel) << "shown again, the same panel";
        int held = 0;
        for (auto* child : rig.sidebar.getChildren())
            held += child == panel ? 1 : 0;
        EXPECT_EQ(held, 1) << "and in the sidebar once";

        rig.sidebar.setInviteBadge(true);
        tab.setVeyraDock(false, c.quiet);
        EXPECT_FALSE(tab.isShown());
        EXPECT_EQ(tab.panel(), nullptr);
        EXPECT_EQ(rig.sidebar.veyraPanel, nullptr);
        EXPECT_FALSE(rig.sidebar.hasInviteBadge()) << "no badge on a tab that is gone";
        EXPECT_EQ(rig.frame.settings.getValue("veyraDockShown"), "0");
        EXPECT_EQ(rig.frame.layouts, 3);
    }
}

TEST(JamRoomTabController, TheMenuItemIsTickedWhileTheTabShowsAndTogglesIt)
{
    TabRig rig;
    auto& tab = *rig.tab;
    const auto item = [&tab]
    {
        juce::PopupMenu menu;
        tab.addSetupMenuItems(menu);
        return MenuItems::find(menu, menuItem);
    };
    ASSERT_TRUE(item().has_value());
    EXPECT_EQ(item()->text, "Veyra");
    EXPECT_FALSE(item()->isTicked);

    EXPECT_FALSE(tab.handleSetupMenuItem(menuItem + 1)) << "another item is not the tab's";
    EXPECT_FALSE(tab.isShown());
    EXPECT_TRUE(tab.handleSetupMenuItem(menuItem));
    EXPECT_TRUE(tab.isShown());
    EXPECT_TRUE(item()->isTicked);
    EXPECT_EQ(rig.sidebar.getPage(), SideDocks::RightBar::jamRoomPage) << "chosen from the menu, it shows";
    EXPECT_TRUE(tab.handleSetupMenuItem(menuItem));
    EXPECT_FALSE(tab.isShown());
    EXPECT_FALSE(item()->isTicked);
}

// Guards against a bell item that another part of the window carries out, or one that shows a state
// other than the jam room's.
TEST(JamRoomTabController, TheBellItemStandsBeforeTheTabsAndSwitchesTheJamRoomsBell)
{
    TabRig rig;
    auto& tab = *rig.tab;
    const auto menu = [&tab]
    {
        juce::PopupMenu built;
        tab.addSetupMenuItems(built);
        return built;
    };
    EXPECT_EQ(MenuItems::topLevelTexts(menu()), (juce::StringArray{"Veyra notification sound", "Veyra"}));
    const auto bell = [&] { return MenuItems::find(menu(), JamRoomTabController::bellMenuItem); };
    ASSERT_TRUE(bell().has_value());
    EXPECT_TRUE(bell()->isTicked) << "nothing stored yet: on";

    for (const bool on : {false, true})
    {
        EXPECT_TRUE(tab.handleSetupMenuItem(JamRoomTabController::bellMenuItem));
        EXPECT_EQ(rig.jamRoom.bellOn(), on);
        EXPECT_EQ(bell()->isTicked, on);
        EXPECT_EQ(rig.frame.settings.getValue("veyraBellOn"), on ? "1" : "0");
    }
    EXPECT_FALSE(tab.isShown()) << "the bell leaves the tab alone";
}

TEST(JamRoomTabController, TheAccountButtonsHooksAnswerFromTheJamRoomAndTheFrame)
{
    TabRig rig;
    auto& tab = *rig.tab;
    auto& host = rig.account.host;
    EXPECT_FALSE(host.isSignedIn) << "nothing is filled before the set-up";
    tab.setupAccountButton();
    ASSERT_TRUE(host.isSignedIn && host.jamState && host.updateStatus && host.signIn);
    EXPECT_FALSE(host.signedIn()) << "no account is held yet";
    EXPECT_EQ(host.state(), 0);
    EXPECT_EQ(host.onlineDevices(), 0);
    EXPECT_EQ(host.name(), "");

    const juce::String version = TESSARO_VERSION;
    EXPECT_EQ(host.updateStatus(), "Version " + version);
    rig.frame.settings.setValue("updateFound", version);
    EXPECT_EQ(host.updateStatus(), "Version " + version + " - up to date");
    rig.frame.settings.setValue("updateFound", "999.0.0");
    EXPECT_EQ(host.updateStatus(), "Version " + version) << "a newer stored find is no up-to-date";
    rig.frame.found = "999.0.0";
    EXPECT_EQ(host.updateStatus(), "Update 999.0.0 available");

    host.checkForUpdates();
    EXPECT_EQ(rig.frame.updateChecks, 1);
    ASSERT_TRUE(rig.account.onLayoutChanged);
    rig.account.onLayoutChanged();
    EXPECT_EQ(rig.frame.accountLayouts, 1);

    host.signIn();
    EXPECT_TRUE(tab.isShown()) << "signing in goes through the jam-room tab";
    EXPECT_EQ(rig.sidebar.getPage(), SideDocks::RightBar::jamRoomPage);
    ASSERT_NE(rig.jamRoom.client(), nullptr);
    EXPECT_EQ(host.state(), 0) << "a client without a signed-in account is not signed in";

    rig.tab.reset();
    EXPECT_FALSE(host.isSignedIn) << "the hooks go with the controller they call";
    EXPECT_FALSE(rig.account.onLayoutChanged);
    EXPECT_EQ(rig.sidebar.veyraPanel, nullptr) << "the sidebar is left no panel that is gone";
}

TEST(JamRoomTabController, TheStartUpStepShowsAStoredTabQuietlyAndOnlyForALiveController)
{
    {
        TabRig rig;
        rig.frame.settings.setValue("veyraDockShown", true);
        rig.tab->startAfterOpening();
        EXPECT_NE(rig.jamRoom.account(), nullptr) << "the stored account is loaded";
        EXPECT_TRUE(rig.tab->isShown());
        EXPECT_EQ(rig.sidebar.getPage(), 0) << "restored quietly, the page stays";
        EXPECT_EQ(rig.frame.unfolds, 0);
    }
    {
        TabRig rig;
        rig.tab->startAfterOpening();
        EXPECT_NE(rig.jamRoom.account(), nullptr);
        EXPECT_FALSE(rig.tab->isShown());
        EXPECT_EQ(rig.jamRoom.client(), nullptr) << "no stored sign-in, no client";
    }
    {
        TabRig rig;
        rig.frame.settings.setValue("veyraDockShown", true);
        rig.tab->setupAccountButton();
        rig.tab.reset();
        // The scheduled step goes with its controller; a call due after it shows it would have run by then.
        ASSERT_TRUE(pumpMessagesPast(JamRoomTabController::deferredStartMs + 1, 60000));
        EXPECT_EQ(rig.jamRoom.account(), nullptr);
        EXPECT_EQ(rig.jamRoom.client(), nullptr);
    }
}

// Guards against a panel left acting on a client that went: the session's take-down lets the tab's panel
// go first, with the tab's controller alive.
TEST(JamRoomTabController, TheSessionsClientGoingTakesThePanelOutOfTheSidebar)
{
    TabRig rig;
    auto& tab = *rig.tab;
    tab.setVeyraDock(true, true);
    ASSERT_NE(tab.panel(), nullptr);
    ASSERT_NE(rig.session.client(), nullptr);
    rig.session.close();
    EXPECT_EQ(rig.session.client(), nullptr);
    EXPECT_EQ(tab.panel(), nullptr);
    EXPECT_EQ(rig.sidebar.veyraPanel, nullptr);
}
