#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "jamroom/client/JamRoomPeers.h"
#include "jamroom/client/auth/SignIn.h"
#include "remotehelp/CaptureHost.h"
#include "remotehelp/HelpCapture.h"

#include <memory>
#include <vector>

class RemoteGuard;
class VeyraAudioBridge;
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
}

/** The jam room and remote help in the main window: makes the account record and the jam-room client on
    first use, joins the client to the audio bridge, follows the room's people, shows the invitation
    banner with its bell and the still-here card over the window, runs the customer side of remote help
    (its capture, the help pump and the session chip) and the helper's "Remote support" window, and takes
    them all down in order. The window it sits in is reached only through `Frame`.
    Thread: message */
class JamRoomController : public JamRoomPeers
{
public:
    /** What the controller asks of the window it sits in. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The window's content: parent of the banner, the card and the chip, the captured window. */
        virtual juce::Component& jamFrameComponent() = 0;
        /** The mixer's settings file; null when it cannot be opened. */
        virtual juce::PropertiesFile* jamSettings() = 0;
        /** Sets a settings key and writes the file at once. */
        virtual void saveJamSetting(const juce::String& key, const juce::var& value) = 0;
        /** The banner or the help chip came or went: the window lays itself out again. */
        virtual void jamLayoutChanged() = 0;
        /** The room's people changed: the jam-room source and destination names follow them. */
        virtual void jamPeersChanged() = 0;
        /** The account button, which a helper neither sees nor clicks. */
        virtual juce::Component& jamAccountButton() = 0;
    };

    /** The customer side of remote help in the window: the capture of its windows with the helper's
        button state, the adapter the help pump works through and the customer help controller. Made by the
        first `ensureRemoteSession` and kept until the client goes. */
    struct RemoteSession
    {
        explicit RemoteSession(RemoteGuard& guard);
        ~RemoteSession();

        VeyraHelp::Capture capture;
        VeyraHelp::CaptureHost host;
        std::unique_ptr<VeyraHelp::Customer> customer;
    };

    /** The bell sounds on the device manager's output; the bridge and the guard are the session's. */
    JamRoomController(VeyraAudioBridge& bridge, RemoteGuard& guard, juce::AudioDeviceManager& devices,
                      Frame& frame);
    ~JamRoomController();

    /** Makes the account record and the client when they do not exist yet; true when a client exists
        afterwards. Unless quiet, a client that cannot start is shown to the user. */
    bool ensureClient(bool quiet);
    /** The servers every account record loaded from now on signs in to and plays through; none until
        the program's owner hands them in, so a controller nobody pointed anywhere contacts nothing. */
    void setServers(const VeyraAuth::Servers& next) { servers = next; }
    const VeyraAuth::Servers& accountServers() const noexcept { return servers; }
    /** Loads the stored account record unless one is held. */
    void loadAccountIfNone();
    /** The account record; null until first needed. */
    VeyraAuth::Account* account() const noexcept { return veyraAccount.get(); }
    /** The jam-room client; null until first needed. */
    VeyraClient* client() const noexcept { return veyraClient.get(); }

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

    /** The slots of the current room's people; empty outside a room. */
    std::vector<int> peers() const override;
    /** The name of the person in that slot of the current room; empty when there is none. */
    juce::String peerName(int slot) const override;

    // Remote help ---------------------------------------------------------------------------------------
    /** Makes the remote session once the client exists; true when there is one afterwards. */
    bool ensureRemoteSession();
    /** The account panel's "Get Help": asks for a code unless a session is under way, and shows the sheet. */
    void startRemoteHelp();
    /** Whether the signed-in account may give support. */
    bool maySupport() const;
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

    /** Takes the help pieces, the views, the client and the account down in that order; the audio thread
        lets go of the client first. */
    void close();

private:
    /** The client's change message: the bridge's private flag, the card and the room's people. */
    void clientChanged();
    /** One step of the customer's help pump over the window. */
    void pumpRemoteHelp();
    /** Takes the remote-help pieces down before the client they act on. */
    void closeRemoteHelp();

    VeyraAudioBridge& bridge;
    RemoteGuard& guard;
    juce::AudioDeviceManager& devices;
    Frame& frame;

    VeyraAuth::Servers servers;
    std::unique_ptr<VeyraAuth::Account> veyraAccount;
    std::unique_ptr<VeyraClient> veyraClient;
    juce::String peerSignature;
    bool wasInRoom = false;
    std::unique_ptr<VeyraUi::BellPlayer> veyraBell;
    /** This window's bell switch, which its bell follows once made. */
    bool bellSwitch = true;
    std::unique_ptr<VeyraBanner> veyraBanner;
    std::unique_ptr<VeyraUi::StillHere> stillHere;
    std::unique_ptr<RemoteSession> helpSession;
    std::unique_ptr<VeyraSupport::Window> supportWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JamRoomController)
};
