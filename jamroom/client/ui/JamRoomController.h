#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "jamroom/client/JamRoomSession.h"
#include "jamroom/client/auth/SignIn.h"
#include "remotehelp/CaptureHost.h"
#include "remotehelp/HelpCapture.h"

#include <memory>

class SettingsFile;
class WindowLayout;

class JamClientView;
class RemoteGuard;
class VeyraBanner;
class VeyraClient;
namespace VeyraAuth
{
class Account;
}
namespace VeyraUi
{
class BellPlayer;
class StillHere;
} // namespace VeyraUi
namespace VeyraHelp
{
class Customer;
}
namespace VeyraSupport
{
class Window;
} // namespace VeyraSupport

/** The jam room and remote help in the main window, over the session's jam room (`JamRoomSession`),
    which owns the account record and the client: starts the client on first use and tells the user when
    it cannot, shows the invitation banner with its bell and the still-here card over the window, passes
    the room's people on to the window, runs the customer side of remote help over this window (its
    capture, the help pump and the session chip) and the helper's "Remote support" window. Its views come
    with the session's client, also one that ran before the window was made, and go before the client
    does; when the window goes they go and the client stays with the session. The window it sits in gives it
    its content, the account button and its layout, and the strips' port names follow the people
    (`PeerPorts`).
    Thread: message */
class JamRoomController : private JamRoomSession::Listener
{
public:
    /** The strips whose source and destination names follow the room's people. */
    class PeerPorts
    {
    public:
        virtual ~PeerPorts() = default;
        /** The room's people changed: the jam-room source and destination names follow them. */
        virtual void jamPeersChanged() = 0;
    };

    /** The customer side of remote help in the window: the capture of its windows with the helper's
        button state, the adapter the help pump works through and the customer help controller. Made by the
        first `ensureRemoteSession` and kept until the client goes or the window does: the capture is of
        this window, and the customer's sheet, chip and pointer are its children. */
    struct RemoteSession
    {
        explicit RemoteSession(RemoteGuard& guard);
        ~RemoteSession();

        VeyraHelp::Capture capture;
        VeyraHelp::CaptureHost host;
        std::unique_ptr<VeyraHelp::Customer> customer;
    };

    /** The jam room and the guard are the session's; the bell sounds on the device manager's output. The
        controller hears of the session's client from now on. */
    JamRoomController(JamRoomSession& jamRoom, RemoteGuard& guard, juce::AudioDeviceManager& devices,
                      SettingsFile& settings, juce::Component& windowContent, juce::Component& accountButton,
                      WindowLayout& layout, PeerPorts& peerPorts);
    ~JamRoomController() override;

    /** The window's other view of the client (the jam-room panel), which goes first when the client goes;
        its owner hands it in as it is made and takes it back as it goes (null: none). */
    void useClientView(JamClientView* view) noexcept { clientView = view; }
    /** Shows a client that the session ran before the window was made; called once the window is built
        (the first `ensureClient` does it too). */
    void showRunningClient();
    /** Makes the session's account record and client when they do not exist yet; true when a client
        exists afterwards. Unless quiet, a client that cannot start is shown to the user. */
    bool ensureClient(bool quiet);
    /** The session's servers (`JamRoomSession::setServers`). */
    void setServers(const VeyraAuth::Servers& next) { jamRoom.setServers(next); }
    /** Loads the session's stored account record unless it holds one. */
    void loadAccountIfNone() { jamRoom.loadAccountIfNone(); }
    /** The session's account record; null until first needed. */
    VeyraAuth::Account* account() const noexcept { return jamRoom.account(); }
    /** The session's jam-room client; null until first needed. */
    VeyraClient* client() const noexcept { return jamRoom.client(); }

    /** Whether the invitation bell sounds: the stored choice until the client has read it. */
    bool bellOn();
    /** Switches the invitation bell on or off and stores "veyraBellOn" at once. */
    void toggleBell();
    /** Covers the window with the still-here card while the client has a check pending and no card is
        shown. */
    void showStillHere();
    /** The invitation banner, made with the client; null before. */
    VeyraBanner* banner() const noexcept { return veyraBanner.get(); }
    VeyraUi::StillHere* stillHereCard() const noexcept { return stillHere.get(); }
    VeyraUi::BellPlayer* bell() const noexcept { return veyraBell.get(); }
    /** The banner's strip below the toolbar rows: places the banner and returns its height (0 hidden). */
    int placeBanner(int top, int room);

    // Remote help ---------------------------------------------------------------------------------------
    /** Makes the remote session once the client exists; true when there is one afterwards. */
    bool ensureRemoteSession();
    /** The account panel's "Get Help": asks for a code unless a session is under way, and shows the sheet. */
    void startRemoteHelp();
    /** Whether the signed-in account may give support. */
    bool maySupport() const { return jamRoom.maySupport(); }
    /** The account panel's "Remote support": opens the helper's window for accounts that may give support,
        unless this program is itself under remote control. */
    void remoteSupportAction();
    /** Opens the helper's window when viewing one of the user's own devices started. */
    void remoteMirrorStarted();
    /** Builds the "Remote support" window on first use and brings it to the front. */
    void openRemoteSupport();
    RemoteSession* remoteSession() const noexcept { return helpSession.get(); }
    VeyraHelp::Customer* helpCustomer() const noexcept;
    VeyraSupport::Window* remoteSupportWindow() const noexcept { return supportWindow.get(); }
    /** Places the remote-help session chip at the right end of the bottom bar while it shows. */
    void placeHelpChip(juce::Rectangle<int>& bar);

    /** The window goes: takes its help pieces and views down in that order and stops hearing of the
        client, which the session keeps. */
    void close();

private:
    void jamClientStarted(VeyraClient& client) override;
    void jamClientClosing() override;
    void jamClientChanged() override { showStillHere(); }
    void jamPeersChanged() override { peerPorts.jamPeersChanged(); }
    void jamMirrorStarted() override { remoteMirrorStarted(); }
    void jamAnnounce(const juce::String& text) override;
    /** The banner with its bell, and the customer side following the help state. */
    void makeViews(VeyraClient& client);
    /** The help pieces, then the views that read the client. */
    void dropViews();
    /** The session's client while this window shows it: from its views' making until they go. */
    VeyraClient* shownClient() const noexcept { return veyraBanner != nullptr ? jamRoom.client() : nullptr; }
    /** One step of the customer's help pump over the window. */
    void pumpRemoteHelp();
    /** Takes the remote-help pieces down before the client they act on. */
    void closeRemoteHelp();

    JamRoomSession& jamRoom;
    RemoteGuard& guard;
    juce::AudioDeviceManager& devices;
    SettingsFile& settings;
    juce::Component& windowContent;
    juce::Component& accountButton;
    WindowLayout& layout;
    PeerPorts& peerPorts;
    JamClientView* clientView = nullptr;
    bool attached = true;

    std::unique_ptr<VeyraUi::BellPlayer> veyraBell;
    /** This window's bell switch, which its bell follows once made. */
    bool bellSwitch = true;
    std::unique_ptr<VeyraBanner> veyraBanner;
    std::unique_ptr<VeyraUi::StillHere> stillHere;
    std::unique_ptr<RemoteSession> helpSession;
    std::unique_ptr<VeyraSupport::Window> supportWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JamRoomController)
};
