/*
 * Keeps the client's picture of the service up to date from its lobby messages. readLobby picks a
 * branch by the message's "type": account, friends, rooms and room objects replace the stored ones
 * whole, presence changes are patched into the stored friends, and invitations become typed
 * entries with an expiry time. Types it does not know leave the model untouched. The friends
 * object matters twice, since an invitation that names no sender looks the name up there.
 */
#include "jamroom/client/VeyraModel.h"

#include <algorithm>

namespace VeyraModel
{

juce::String State::accountName() const
{
    // The property's presence decides, not its content: an account whose "name" is empty gives an
    // empty name rather than serviceAccount.
    if (auto* object = account.getDynamicObject(); object != nullptr && object->hasProperty("name"))
        return account["name"].toString();
    return serviceAccount;
}

juce::String State::myRole() const
{
    if (!inRoom)
        return {};
    // getArray gives null when the room holds no member list, so the role is then empty, as it is
    // when no member is marked "you".
    if (const auto* members = room["members"].getArray())
        for (const auto& m : *members)
            if ((bool) m["you"])
                return m["role"].toString();
    return {};
}

void State::dropInvite(const juce::String& inviteId)
{
    invites.erase(
        std::remove_if(invites.begin(), invites.end(), [&](const Invite& i) { return i.id == inviteId; }),
        invites.end());
}

void State::dropExpiredInvites(uint32_t now)
{
    // The signed difference keeps the test right when the 32-bit counter wraps. With now
    // 4294967290 an invitation made at that moment expires at 29994; the subtraction wraps back to
    // 30000, so it stays. A difference of exactly 0 drops it.
    invites.erase(std::remove_if(invites.begin(), invites.end(),
                                 [&](const Invite& i)
                                 { return (int32_t) ((uint32_t) i.expiresAt - now) <= 0; }),
                  invites.end());
}

int presenceRank(const juce::String& presence)
{
    static const char* const order[] = {"in_room", "live", "online", "away"};
    for (int i = 0; i < 4; ++i)
        if (presence == order[i])
            return i;
    return 4;
}

void applyPresence(juce::var& friends, const juce::var& changes)
{
    auto* list = friends["friends"].getArray();
    const auto* changed = changes.getArray();
    if (list == nullptr || changed == nullptr)
        return;
    for (const auto& change : *changed)
    {
        const auto id = change["id"].toString();
        // The list is edited in place and the search runs on after a match, so every entry with
        // that id is replaced. A change for an id not in the list adds nothing.
        for (auto& entry : *list)
            if (entry["id"].toString() == id)
                entry = change;
    }
}

juce::var roomOf(const juce::var& message)
{
    return message["room"];
}

namespace
{

bool has(const juce::var& object, const char* key)
{
    auto* o = object.getDynamicObject();
    return o != nullptr && o->hasProperty(key);
}

void readInvite(State& model, const juce::var& message, int now, const EngineText& tr)
{
    const juce::var sender = message["from"];
    const juce::var roomObject = message["room"];
    const bool senderIsObject = sender.isObject();

    // "from" may be an object or a plain value. For a plain one, a "friend" property takes
    // precedence as the inviter's id; the id serves only to find the name below.
    juce::String inviterId;
    if (senderIsObject)
        inviterId = sender["id"].toString();
    else
        inviterId = has(message, "friend") ? message["friend"].toString() : sender.toString();

    juce::String name = senderIsObject ? sender["name"].toString() : message["name"].toString();
    // The stored friends list is the second source for the name, so it helps only if a "friends"
    // message came earlier; the general words are the last resort.
    if (name.isEmpty())
        if (const auto* list = model.friends["friends"].getArray())
            for (const auto& f : *list)
                if (f["id"].toString() == inviterId)
                    name = f["name"].toString();
    if (name.isEmpty())
        name = tr("A friend");

    const juce::String roomName =
        has(message, "roomName") ? message["roomName"].toString() : roomObject["name"].toString();
    const juce::String link =
        has(message, "link") ? message["link"].toString() : message["invite"].toString();
    // The sum is made unsigned so that it may wrap: the invitation lives 30000 ms from its
    // arrival, in the form dropExpiredInvites expects.
    const int expiresAt = (int) ((uint32_t) now + 30000u);
    // The link is also the invitation's identity, so without one there is nothing to store or to
    // match.
    if (link.isEmpty())
        return;

    // A repeated link refreshes the entry where it stands, with new names and a full 30 seconds,
    // instead of adding a second one.
    for (auto& invite : model.invites)
        if (invite.id == link)
        {
            invite = {link, name, roomName, link, expiresAt};
            return;
        }
    model.invites.push_back({link, name, roomName, link, expiresAt});
}

} // namespace

void readLobby(State& model, const juce::var& message, int now, const EngineText& tr)
{
    const auto type = message["type"].toString();
    if (type == "refused")
        model.notice = refusalText(message["reason"].toString(), message["detail"].toString(), tr);
    else if (type == "account")
        model.account = message;
    else if (type == "friends")
        model.friends = message;
    else if (type == "presence")
        applyPresence(model.friends, message["changes"]);
    else if (type == "rooms")
        model.rooms = message;
    else if (type == "room")
        model.room = roomOf(message);
    else if (type == "invite")
        readInvite(model, message, now, tr);
}

juce::String refusalText(const juce::String& reason, const juce::String& detail, const EngineText& tr)
{
    static const std::pair<const char*, const char*> known[] = {
        {"full", "That room is full."},
        {"password", "That password is not right."},
        {"locked", "That room is locked."},
        {"banned", "You cannot join that room."},
        {"gone", "That room is not there any more."},
        {"expired", "That room is not there any more."},
        {"replaced", "You joined this room from another place."},
    };
    for (const auto& [r, text] : known)
        if (reason == r)
            return tr(text);
    // The service's own detail is shown only for a reason missing from the table, and only if it
    // says more than the reason code: reason "busy" with detail "busy" falls through to the
    // general sentence.
    if (detail.isNotEmpty() && detail != reason)
        return detail;
    return tr("That did not work.");
}

} // namespace VeyraModel
