#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineText.h"

#include <cstdint>
#include <vector>

/** The room model: what the program knows about the jam-room service, the user's account, friends,
    rooms, invitations, devices and audio links. The service's own objects are kept as they arrived;
    only what the client makes itself is typed.

    Thread: message (no lock guards it; readers must not keep references across message-loop turns)
*/
namespace VeyraModel
{

/** One invitation to a room. */
struct Invite
{
    juce::String id; ///< the invitation link, as identity
    juce::String from;
    juce::String roomName;
    juce::String link;
    int expiresAt = 0; ///< millisecond-counter time when it is dropped
};

/** One device of the account. */
struct Device
{
    juce::String id;
    juce::String name;
    bool isThis = false;
    bool online = false;
    bool canControl = false;
    bool controlsMe = false;
    int sameNetwork = 255; ///< 1 same network, 0 another, 255 unknown
};

/** One friend of the friends card, made from one friend object of the service. */
struct Friend
{
    juce::String id;
    juce::String name;
    juce::String presence; ///< "in_room", "live", "online", "away"; "offline" when the service says none
    juce::String room;     ///< the name of the room the friend is in
    juce::String handle;   ///< "@" and the user name, or empty
};

/** The first key of the friend order: "in_room" 0, "live" 1, "online" 2, "away" 3, anything else 4. */
int presenceRank(const juce::String& presence);

/** The audio link to one person in the room. */
struct Link
{
    juce::String id;
    int slot = 0;
    int state = 4; ///< 0 connecting, 1 connected, 2 degraded, 3 failed, 4 closed
    double delayMs = 0;
    double spikesMs = 0;
    int hiccups = 0;
    double filledMs = 0;
    double networkMs = 0;
    double bufferMs = 0;
    double codecMs = 0;
    bool busy = false;
    bool slowPath = false;
    int64_t lateSkipped = 0;
};

/** Everything the client knows about the service at one moment. */
struct State
{
    bool signedIn = false;
    bool signingIn = false;
    bool privateOn = false;
    bool inRoom = false;
    int service = 0; ///< 0 stopped, 1 connecting, 2 waiting for a token, 3 failed and retrying, 4 connected
    juce::String serviceAccount;
    juce::var account;
    juce::var friends;
    juce::var rooms;
    juce::var room;
    std::vector<Invite> invites;
    std::vector<Device> devices;
    std::vector<Link> links;
    juce::String notice;
    /** Why the device has no key towards the relays (rooms then carry no sound); empty when it has one.
        Unlike the notice it stays until the program starts again with a usable key file. */
    juce::String keyProblem;
    int checkDeadline = 0; ///< millisecond-counter time the still-here check runs out; 0 none pending
    int closeSeconds = 0;

    /** The account's display name: its "name", else the name the connection gave. */
    juce::String accountName() const;
    /** The user's own role in the current room; empty outside a room. */
    juce::String myRole() const;
    /** Removes every invitation with this id, keeping the order of the rest. */
    void dropInvite(const juce::String& inviteId);
    /** Drops the invitations whose time ran out at the millisecond-counter time now. */
    void dropExpiredInvites(uint32_t now);
};

/** Replaces whole entries of friends["friends"] by the changes with the same "id". */
void applyPresence(juce::var& friends, const juce::var& changes);

/** The "room" property of a message (void when absent). */
juce::var roomOf(const juce::var& message);

/** Applies one lobby message of the service to the model; now is the millisecond counter. The words it
    makes up (a refusal's notice, an unnamed inviter) are told through `tr`. */
void readLobby(State& model, const juce::var& message, int now, const EngineText& tr);

/** The notice shown for a refusal of the service, told through `tr`. */
juce::String refusalText(const juce::String& reason, const juce::String& detail, const EngineText& tr);

/** What the views ask of the client. Thread: message. */
class Actions
{
public:
    virtual ~Actions() = default;
    virtual State& state() = 0;
    virtual void tick() = 0;
    virtual void signIn() = 0;
    virtual void signOut() = 0;
    virtual void searchRooms(const juce::String& text) = 0;
    virtual int createRoom(const juce::String& settingsJson) = 0;
    virtual int joinRoom(const juce::String& roomId, const juce::String& password) = 0;
    virtual int joinInvite(const juce::String& link) = 0;
    virtual int leaveRoom() = 0;
    virtual int endRoom() = 0;
    virtual int setPrivate(bool on) = 0;
    virtual int setQuality(const juce::String& quality, const juce::String& scope) = 0;
    virtual int sendRequest(const juce::String& requestJson) = 0;
    virtual int inviteFriend(const juce::String& friendId) = 0;
    virtual void stillHere() = 0;
    virtual void mirrorStart(const juce::String& deviceId) = 0;
    virtual int mirrorRevoke(const juce::String& deviceId) = 0;
    virtual float personGain(const juce::String& personId) = 0;
    virtual bool isPersonMuted(const juce::String& personId) = 0;
    virtual void setPersonAudio(const juce::String& personId, float gainDb, bool muted) = 0;
    virtual float takeLevel(int slot) = 0;
};

} // namespace VeyraModel
