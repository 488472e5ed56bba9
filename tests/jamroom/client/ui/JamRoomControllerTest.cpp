// The jam-room controller over a plain window of the test's own: no main window, a session's jam room,
// bridge and guard, a device manager that opens no device.
#include "jamroom/client/FakeSignInServer.h"
#include "jamroom/client/JamRoomSession.h"
#include "engine/PeerAudioLink.h"
#include "jamroom/client/VeyraBell.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/ui/JamClientView.h"
#include "jamroom/client/ui/JamRoomController.h"
#include "jamroom/client/ui/VeyraBanner.h"
#include "jamroom/client/ui/VeyraStillHere.h"
#include "remotehelp/HelpCustomer.h"
#include "remotehelp/RemoteGuard.h"
#include "remotehelp/SupportWindow.h"
#include "support/CountedLayout.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{

/** The window the controller sits in: a plain component, a settings file in a fresh home and counts of
    what the controller asked of it. */
struct TestFrame : JamRoomController::PeerPorts, JamClientView
{
    TestFrame() { window.setSize(900, 600); }

    void jamPeersChanged() override { ++peerChanges; }
    void jamClientGoing() override
    {
        ++goings;
        clientThereWhenGoing = clientSeen != nullptr && clientSeen->client() != nullptr;
    }

    TempHome home;
    TestSettingsFile windowSettings{MixerSettingsFile::location(home), MixerSettingsFile::options()};
    juce::PropertiesFile& settings = windowSettings.file();
    juce::Component window, accountButton;
    /** The layout the controller asks for; `layouts` counts the window laid out again. */
    CountedLayout jamLayout;
    int& layouts = jamLayout.laidOut;
    int peerChanges = 0, goings = 0;
    /** The controller whose client must still be there when the window is told it goes. */
    JamRoomController* clientSeen = nullptr;
    bool clientThereWhenGoing = false;
};

struct ControllerRig
{
    ControllerRig()
    {
        // The framework's windows set properties that this display server answers with errors.
        X11Support::tolerateXErrors();
        frame.settings.getFile().getParentDirectory().createDirectory();
        // The frame stands for the window's other view of the client as well (the jam-room panel).
        controller.useClientView(&frame);
    }

    const PeerAudioLink::Binding* attached()
    {
        const PeerAudioLink::Use use(bridge);
        return use.binding();
    }

    TestFrame frame;
    PeerAudioLink bridge;
    RemoteGuard guard;
    JamRoomSession jamRoom{
        bridge, {.version = "2.5.4", .blockedUnderControl = [this] { return guard.blockUnderControl(); }}};
    juce::AudioDeviceManager devices;
    JamRoomController controller{
        jamRoom,         guard, devices, frame.windowSettings, frame.window, frame.accountButton,
        frame.jamLayout, frame};
};

} // namespace

TEST(JamRoomController, MakesTheClientWithItsViewsInTheFrameAndTakesThemDownInOrder)
{
    ControllerRig rig;
    EXPECT_EQ(rig.controller.client(), nullptr);
    EXPECT_TRUE(rig.jamRoom.peers().empty());
    ASSERT_TRUE(rig.controller.ensureClient(true));
    auto* client = rig.controller.client();
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(rig.controller.ensureClient(false));
    EXPECT_EQ(rig.controller.client(), client) << "a second call leaves the client as it is";
    ASSERT_NE(rig.attached(), nullptr);
    EXPECT_EQ(rig.attached()->user, client);

    auto* banner = rig.controller.banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getParentComponent(), &rig.frame.window);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(rig.controller.placeBanner(40, 100), 0) << "a hidden banner takes no room";
    ASSERT_NE(rig.controller.bell(), nullptr);
    ASSERT_NE(rig.controller.helpCustomer(), nullptr) << "the customer side follows the help state at once";
    EXPECT_EQ(rig.controller.remoteSession()->customer.get(), rig.controller.helpCustomer());

    // The room's people reach the frame once per change; outside a room there are none.
    auto& model = client->state();
    client->onChanged();
    EXPECT_EQ(rig.frame.peerChanges, 0);
    model.inRoom = true;
    model.privateOn = true;
    client->onChanged();
    EXPECT_EQ(rig.frame.peerChanges, 1);
    EXPECT_TRUE(rig.bridge.privateRoom.load());
    client->onChanged();
    EXPECT_EQ(rig.frame.peerChanges, 1) << "the same people are no change";

    // A pending check covers the frame with the card, once.
    model.checkDeadline = (int) (juce::Time::getMillisecondCounter() + 60000);
    client->onChanged();
    auto* card = rig.controller.stillHereCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getParentComponent(), &rig.frame.window);
    EXPECT_EQ(card->getBounds(), rig.frame.window.getLocalBounds());
    client->onChanged();
    EXPECT_EQ(rig.controller.stillHereCard(), card);

    // The session's take-down lets the window's views go before the client.
    rig.frame.clientSeen = &rig.controller;
    rig.jamRoom.close();
    EXPECT_EQ(rig.frame.goings, 1);
    EXPECT_TRUE(rig.frame.clientThereWhenGoing) << "the window's other views go before the client";
    EXPECT_EQ(rig.attached(), nullptr);
    EXPECT_FALSE(rig.bridge.privateRoom.load());
    EXPECT_EQ(rig.controller.client(), nullptr);
    EXPECT_EQ(rig.controller.banner(), nullptr);
    EXPECT_EQ(rig.controller.stillHereCard(), nullptr);
    EXPECT_EQ(rig.controller.remoteSession(), nullptr);
    EXPECT_EQ(rig.frame.window.getNumChildComponents(), 0) << "the banner and the card left the frame";
}

TEST(JamRoomController, EachWindowsAccountAsksTheServersGivenToItsControllerAndAnUnpointedOneAsksNone)
{
    FakeSignInServer first, second;
    ControllerRig rig, other, unpointed;
    rig.controller.setServers({first.origin(), {}, {}});
    other.controller.setServers({second.origin(), {}, {}});
    struct Case
    {
        ControllerRig& owner;
        int fetched, firstAsked, secondAsked;
    };
    // The accounts are all loaded before any asks, so a server set for one window cannot follow the
    // last-made account into another.
    const Case cases[] = {{rig, 8, 1, 0}, {other, 8, 1, 1}, {unpointed, -1, 1, 1}};
    for (const auto& c : cases)
    {
        c.owner.controller.loadAccountIfNone();
        auto& account = *c.owner.controller.account();
        const juce::ScopedLock guard(account.lock);
        account.storeTokenLocked("stored");
    }
    for (const auto& c : cases)
    {
        char buffer[64];
        EXPECT_EQ(VeyraAuth::fetchAccessToken(*c.owner.controller.account(), buffer, sizeof buffer),
                  c.fetched);
        EXPECT_EQ(first.count("/token"), c.firstAsked);
        EXPECT_EQ(second.count("/token"), c.secondAsked);
    }
}

TEST(JamRoomController, BellSwitchIsKeptThroughTheFrame)
{
    ControllerRig rig;
    EXPECT_TRUE(rig.controller.bellOn()) << "nothing stored yet: on";
    rig.controller.toggleBell();
    EXPECT_FALSE(rig.controller.bellOn());
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "veyraBellOn"), "0") << "written at once";
    rig.controller.toggleBell();
    EXPECT_TRUE(rig.controller.bellOn());

    rig.frame.settings.setValue("veyraBellOn", false);
    ASSERT_TRUE(rig.controller.ensureClient(true));
    EXPECT_FALSE(rig.controller.bellOn()) << "the stored choice holds once the client is made";
    ASSERT_NE(rig.controller.bell(), nullptr);
    EXPECT_FALSE(rig.controller.bell()->isOn());
    EXPECT_FALSE(rig.controller.bell()->ring());

    // Another window's controller has a bell of its own: switching one leaves the other as it was.
    ControllerRig other;
    ASSERT_TRUE(other.controller.ensureClient(true));
    ASSERT_NE(other.controller.bell(), nullptr);
    EXPECT_TRUE(other.controller.bell()->isOn());
    rig.controller.toggleBell();
    EXPECT_TRUE(rig.controller.bell()->isOn()) << "the made bell follows its switch";
    other.controller.toggleBell();
    EXPECT_FALSE(other.controller.bell()->isOn());
    EXPECT_TRUE(rig.controller.bell()->isOn());
}

TEST(JamRoomController, RemoteSupportNeedsTheRightOrAMirrorAndNeverOpensUnderControl)
{
    ControllerRig rig;
    rig.controller.openRemoteSupport();
    EXPECT_EQ(rig.controller.remoteSupportWindow(), nullptr) << "no client, no window";
    ASSERT_TRUE(rig.controller.ensureClient(true));
    EXPECT_FALSE(rig.controller.maySupport()) << "a signed-out account gives no support";
    rig.controller.remoteSupportAction();
    EXPECT_EQ(rig.controller.remoteSupportWindow(), nullptr);

    int blocked = 0;
    rig.guard.blockedHook = [&] { ++blocked; };
    rig.guard.setUnderControl(true);
    rig.controller.client()->onMirrorStarted();
    EXPECT_EQ(rig.controller.remoteSupportWindow(), nullptr);
    EXPECT_EQ(blocked, 1) << "the user is told the program is under control";
    rig.guard.setUnderControl(false);
    rig.controller.client()->onMirrorStarted();
    auto* window = rig.controller.remoteSupportWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    rig.controller.openRemoteSupport();
    EXPECT_EQ(rig.controller.remoteSupportWindow(), window) << "built once and reused";
}

TEST(JamRoomController,
     AWindowsGoingLeavesTheSessionsClientWorkingAndHearingNothingOfItAndALaterWindowShowsIt)
{
    ControllerRig rig;
    rig.jamRoom.setServers({{}, {}, "wss://127.0.0.1:9/ws"});
    ASSERT_TRUE(rig.controller.ensureClient(true));
    auto* client = rig.jamRoom.client();
    ASSERT_NE(client, nullptr);
    ASSERT_NE(rig.controller.remoteSession(), nullptr);

    rig.controller.close();
    EXPECT_EQ(rig.jamRoom.client(), client) << "the session keeps the client";
    ASSERT_NE(rig.attached(), nullptr);
    EXPECT_EQ(rig.attached()->user, client) << "the room's audio goes on";
    EXPECT_EQ(rig.controller.banner(), nullptr);
    EXPECT_EQ(rig.controller.bell(), nullptr);
    EXPECT_EQ(rig.controller.remoteSession(), nullptr);
    EXPECT_EQ(rig.frame.window.getNumChildComponents(), 0) << "the banner left the window";

    // The client's changes reach the session, not the window that went.
    auto& model = client->state();
    model.inRoom = true;
    model.privateOn = true;
    model.checkDeadline = (int) (juce::Time::getMillisecondCounter() + 60000);
    client->onChanged();
    EXPECT_TRUE(rig.bridge.privateRoom.load()) << "the session still follows the room";
    EXPECT_EQ(rig.frame.peerChanges, 0);
    EXPECT_EQ(rig.controller.stillHereCard(), nullptr);
    EXPECT_EQ(rig.frame.window.getNumChildComponents(), 0);
    client->onMirrorStarted();
    EXPECT_EQ(rig.controller.remoteSupportWindow(), nullptr);
    rig.controller.openRemoteSupport();
    EXPECT_EQ(rig.controller.remoteSupportWindow(), nullptr) << "a window that went opens nothing on it";

    // A window made on the running session shows the same client at once.
    TestFrame laterFrame;
    laterFrame.settings.getFile().getParentDirectory().createDirectory();
    JamRoomController later{rig.jamRoom,          rig.guard,
                            rig.devices,          laterFrame.windowSettings,
                            laterFrame.window,    laterFrame.accountButton,
                            laterFrame.jamLayout, laterFrame};
    later.useClientView(&laterFrame);
    later.showRunningClient();
    EXPECT_EQ(later.client(), client);
    ASSERT_NE(later.banner(), nullptr);
    EXPECT_EQ(later.banner()->getParentComponent(), &laterFrame.window);
    ASSERT_NE(later.helpCustomer(), nullptr) << "its customer side follows the help state";
    EXPECT_TRUE(later.ensureClient(false));
    EXPECT_EQ(later.client(), client) << "and starts no other";
    client->onChanged();
    ASSERT_NE(later.stillHereCard(), nullptr) << "the pending check covers the window that shows the room";
    EXPECT_EQ(later.stillHereCard()->getParentComponent(), &laterFrame.window);
    model.inRoom = false;
    client->onChanged();
    EXPECT_EQ(laterFrame.peerChanges, 1);
    EXPECT_EQ(rig.frame.peerChanges, 0);
    client->onMirrorStarted();
    ASSERT_NE(later.remoteSupportWindow(), nullptr) << "the mirror opens in the window that shows the client";

    // Quitting takes the later window's views down with the client, in order.
    rig.jamRoom.close();
    EXPECT_EQ(rig.frame.goings, 0) << "the window that went is not told";
    EXPECT_EQ(laterFrame.goings, 1);
    EXPECT_EQ(rig.attached(), nullptr);
    EXPECT_EQ(later.client(), nullptr);
    EXPECT_EQ(later.banner(), nullptr);
    EXPECT_EQ(later.stillHereCard(), nullptr);
    EXPECT_EQ(later.remoteSupportWindow(), nullptr);
    EXPECT_EQ(laterFrame.window.getNumChildComponents(), 0);
}
