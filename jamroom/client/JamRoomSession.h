#pragma once

#include "engine/EngineText.h"
#include "jamroom/client/JamRoomPeers.h"
#include "jamroom/client/auth/SignIn.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class PeerAudioLink;
class VeyraClient;
namespace VeyraAuth
{
class Account;
}

/** The jam room of one run of the program, which no window owns: the servers, the account record and the
    jam-room client made on first use, the client joined to the audio bridge, the room's people and the
    private-room flag followed after every pump, and the window-free half of remote help (asking for a
    help code, the support right). Windows show it through `Listener`: each attached window is told when
    the client starts, changes and goes, so a window made later shows a client that runs already, and a
    window that went hears nothing more. Taking it down lets the windows' views go first, then the audio
    thread lets go of the client, then the client and the account go.
    Thread: message */
class JamRoomSession : public JamRoomPeers
{
public:
    /** A window's view of the session's jam room. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The client was made and joined to the audio bridge, before it first connects. */
        virtual void jamClientStarted(VeyraClient& client) = 0;
        /** The client is about to go: whatever reads it or acts on it goes now. */
        virtual void jamClientClosing() = 0;
        /** After every pump of the client, once the session has followed it. */
        virtual void jamClientChanged() = 0;
        /** The room's people or whether the user is in a room changed. */
        virtual void jamPeersChanged() = 0;
        /** Viewing another device started. Only the first attached window hears it, so one support
            window opens. */
        virtual void jamMirrorStarted() = 0;
        /** A text for a screen reader. Only the first attached window hears it, so it is said once. */
        virtual void jamAnnounce(const juce::String& text) = 0;
    };

    /** What the program hands the session's jam room. */
    struct Setup
    {
        /** The program's version text ("2.5.4"). */
        juce::String version;
        /** The user-interface language of the client's notices. */
        EngineText texts;
        /** True, after telling the user why, while a remote helper controls the program; may be empty. */
        std::function<bool()> blockedUnderControl;
    };

    JamRoomSession(PeerAudioLink& bridge, Setup setup);
    ~JamRoomSession() override;

    /** The servers every account record loaded from now on signs in to and plays through; none until the
        program hands them in, so a session nobody pointed anywhere contacts nothing. */
    void setServers(const VeyraAuth::Servers& next) { servers = next; }
    /** Loads the stored account record unless one is held. */
    void loadAccountIfNone();
    /** Makes the account record and the client when they do not exist yet; true when a client exists
        afterwards. A client that cannot start leaves no account record behind. */
    bool ensureClient();
    /** The account record; null until first needed. */
    VeyraAuth::Account* account() const noexcept { return veyraAccount.get(); }
    /** The jam-room client; null until first needed. */
    VeyraClient* client() const noexcept { return veyraClient.get(); }

    /** Starts telling this window of the client; a window attaches once. */
    void addListener(Listener& listener);
    /** From now on the window hears nothing of the client. */
    void removeListener(Listener& listener);

    std::vector<int> peers() const override;
    juce::String peerName(int slot) const override;

    /** Asks for a help code unless a help session is under way; one that ended is closed first. Nothing
        without a client. */
    void requestHelp();
    /** Whether the signed-in account may give support. */
    bool maySupport() const;

    /** Lets the windows' views go, then the client (after the audio thread let go of it) and the account
        record. The session may make a new client afterwards. */
    void close();

private:
    void clientChanged();
    /** The listeners as they are now, so that one may leave while they are told. */
    template <typename Call> void tellListeners(Call&& call);
    Listener* front() const noexcept { return listeners.empty() ? nullptr : listeners.front(); }

    PeerAudioLink& bridge;
    Setup setup;
    VeyraAuth::Servers servers;
    std::unique_ptr<VeyraAuth::Account> veyraAccount;
    std::unique_ptr<VeyraClient> veyraClient;
    std::vector<Listener*> listeners;
    juce::String peerSignature;
    bool wasInRoom = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JamRoomSession)
};
