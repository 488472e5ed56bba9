// How the room transport keeps its 16 member slots in step with the room signalling and the relay's
// member map.

#include "jamroom/lib/relay/Base64.h"
#include "jamroom/lib/room/RoomTransport.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace norvex::veyra
{

namespace
{

// Masking with 3 keeps the index inside the four names whatever integer the state holds; a value
// of 4 would read as "connecting".
const char* signallingName(TransportListener::Signalling state)
{
    static const char* const names[] = {"connecting", "connected", "reconnecting", "refused"};
    return names[static_cast<int>(state) & 3];
}

// Uses an empty string as the fallback, so callers compare or test for empty instead of checking
// the field first.
std::string text(const json::Value& message, const char* key)
{
    return message.get(key).asString({});
}

} // namespace

// Runs the same steps for a channel and for the transport's own signalling client. The credentials
// are re-armed before the monitor is woken, so the pass that follows tests relayRequestDue on the
// new state.
void RoomTransport::onSignallingState(TransportListener::Signalling state, const std::string& detail)
{
    log(std::string("signalling ") + signallingName(state) + (detail.empty() ? "" : " (" + detail + ")"));
    if (state == TransportListener::Signalling::connected)
        rearmCredentials();
    if (listener != nullptr)
    {
        // listenerLock lets one callback run at a time, since the signalling, monitor and relay
        // threads can have news at the same moment.
        std::lock_guard<std::mutex> guard(listenerLock);
        listener->onLinkState(state, detail);
    }
    wakeMonitor();
}

void RoomTransport::onSignallingMessage(const json::Value& message)
{
    const std::string type = text(message, "type");
    // Key fields are applied before the membership changes below. Only "hello" and "key" pass
    // force as true; a join or a leave passes false.
    if (type == "hello" || type == "key" || type == "peer-joined" || type == "peer-left")
        onMediaKey(message, type == "hello" || type == "key");
    if (type == "hello")
        roomList(message);
    else if (type == "peer-joined")
    {
        // A join without a string id is dropped. A leave needs no such test: a missing id becomes
        // empty, and addPeer never gives an empty id a slot, so markUnlisted finds nothing.
        if (message.get("id").kind == json::Value::string)
            addPeer(text(message, "id"), text(message, "s"));
    }
    else if (type == "peer-left")
        markUnlisted(text(message, "id"));
    else if (type == "relay" || type == "relayChal")
        onRelayMessage(message);
    else if (type == "settings")
        roomSettings(message);
    else if (type == "veyra")
        peerGreeting(message);
}

// Brings the slots in line with a complete list. With A and B in slots and B and C listed, A is
// marked unlisted, B stays if its join tag is unchanged, and C is added.
void RoomTransport::roomList(const json::Value& message)
{
    std::vector<std::pair<std::string, std::string>> listed;
    const json::Value& list = message.get("peers");
    // Anything but an array leaves the list empty, which marks every present member as unlisted.
    if (list.kind == json::Value::array)
        for (const json::Value& element : list.elements)
            if (element.get("id").kind == json::Value::string)
                listed.emplace_back(text(element, "id"), text(element, "s"));

    // Only the ids are collected under peerLock. markUnlisted takes that lock itself, and a
    // std::mutex must not be locked twice by one thread.
    std::vector<std::string> gone;
    {
        std::lock_guard<std::mutex> guard(peerLock);
        for (const auto& peer : peers)
        {
            if (!peer)
                continue;
            bool found = false;
            for (const auto& [id, tag] : listed)
                found = found || id == peer->id;
            if (!found)
                gone.push_back(peer->id);
        }
    }
    for (const std::string& id : gone)
        markUnlisted(id);
    // Members already present go through addPeer too: that is what cancels an earlier unlisted
    // mark or notices a changed join tag.
    for (const auto& [id, tag] : listed)
        addPeer(id, tag);
}

// A value for this member, found under the local id in "per", goes before the room's value if it
// is at least 1. With room 96 and a member value of 64 the listener hears 64; with 0 or no entry
// it hears 96.
void RoomTransport::roomSettings(const json::Value& message)
{
    const std::string newOwner = text(message, "owner");
    const int32_t room = json::wholeNumber(message.get("room"), 0);
    const json::Value& per = message.get("per");
    const int32_t member =
        per.kind == json::Value::object ? json::wholeNumber(per.get(config.localId), 0) : 0;
    {
        std::lock_guard<std::mutex> guard(peerLock);
        roomOwner = newOwner;
        roomValue = room;
        memberValue = member;
    }
    // Called once the lock is released, because it takes peerLock itself to read the two values
    // just stored.
    reevaluateSendCodec();
    if (listener != nullptr)
    {
        std::lock_guard<std::mutex> guard(listenerLock);
        listener->onRoomSettings(newOwner, room, member >= 1 ? member : room);
    }
}

// Accepts version 1 of the "hi" kind and ignores the rest; a missing version reads as 0 and is
// refused too.
void RoomTransport::peerGreeting(const json::Value& message)
{
    const json::Value& version = message.get("v");
    if (json::wholeNumber(version, 0) != 1 || message.get("kind").kind != json::Value::string ||
        text(message, "kind") != "hi")
        return;
    const std::string from = text(message, "from");
    // Cut at 64 bytes, and back to the start of a UTF-8 character cut there.
    std::string name = text(message, "name");
    if (name.size() > 64)
    {
        // The size test guarantees that byte 64 exists. With 63 ASCII bytes and then a two-byte
        // character, byte 64 is a continuation byte, so the cut moves to 63 and the character goes
        // whole. If byte 64 starts a character, all 64 bytes stay.
        size_t cut = 64;
        while (cut > 0 && (static_cast<uint8_t>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    {
        std::lock_guard<std::mutex> guard(peerLock);
        // The name is stored only if the sender has a slot, but the listener is told either way.
        const int slot = findSlot(from);
        if (slot >= 0)
            peers[slot]->name = name;
    }
    if (listener != nullptr)
    {
        std::lock_guard<std::mutex> guard(listenerLock);
        listener->onPeerName(from, name);
    }
}

// Call with peerLock held, and use the slot number only while it stays held: another thread may
// empty or refill the slot afterwards. Returns -1 for an unknown id.
int RoomTransport::findSlot(const std::string& id) const
{
    for (int slot = 0; slot < slotCount; ++slot)
        if (peers[slot] && peers[slot]->id == id)
            return slot;
    return -1;
}

// Call with peerLock held, which guards memberMap. Returns -1 for a tag the relay has not listed;
// if a tag is listed twice, the last entry wins.
int32_t RoomTransport::memberIndexOf(uint32_t tag) const
{
    int32_t index = -1;
    for (const auto& [member, memberTag] : memberMap)
        if (memberTag == tag)
            index = member;
    return index;
}

// A known id with the same join tag keeps its slot and buffer, a known id with another tag is
// replaced by a fresh Peer, and a new id takes the lowest free slot.
void RoomTransport::addPeer(const std::string& id, const std::string& tag)
{
    if (id.empty() || id == config.localId)
        return;
    int existing = -1;
    {
        std::lock_guard<std::mutex> guard(peerLock);
        existing = findSlot(id);
        if (existing >= 0 && peers[existing]->joinTag == tag)
        {
            // Listed again before the monitor removed it, so the pending removal is cancelled.
            lingering.erase(id);
            return;
        }
    }
    // A new join tag: the member joined again from another transport, so the old incarnation goes.
    if (existing >= 0)
        removePeer(existing, true);

    auto peer = std::make_shared<Peer>();
    peer->id = id;
    peer->joinTag = tag;
    peer->tag = peerTag(id);
    peer->joinedAt = steadyMicros();
    peer->receiver = std::make_unique<ReceiveBuffer>();
    peer->receiver->setOutputRate(deviceRate.load());
    int slot = -1;
    bool isOwner = false;
    {
        std::lock_guard<std::mutex> guard(peerLock);
        for (int s = 0; s < slotCount && slot < 0; ++s)
            if (!peers[s])
                slot = s;
        // All slots are taken: the member is dropped without a greeting or a listener call.
        if (slot < 0)
            return;
        // The relay's map may have come before the signalling message, so the index is looked up
        // in the stored map now rather than at the next one. It has to be set before the playout
        // target, which can depend on it.
        peer->memberIndex.store(memberIndexOf(peer->tag));
        peer->receiver->setPlayoutTargetMs(playoutTargetMsOf(*peer));
        peers[slot] = peer;
        // From here audio pulls can reach the buffer, so its rate and target are already set. The
        // slot gets a plain pointer; the Peer stays the owner.
        audio.attach(slot, peer->receiver.get());
        isOwner = id == roomOwner;
    }
    log("peer " + id.substr(0, 5) + " joined");
    if (listener != nullptr)
    {
        std::lock_guard<std::mutex> guard(listenerLock);
        listener->onPeerInfo({id, tag, slot, isOwner});
    }
    json::Value greeting;
    greeting.set("kind", "hi");
    greeting.set("proto", 1);
    greeting.set("name", config.displayName);
    sendToPeer(id, std::move(greeting));
    tempo.memberJoined();
    wakeMonitor();
}

// Works in three steps: look up the Peer under the lock, detach its audio without the lock, then
// clear the slot under the lock. A non-null expected limits the removal to that very Peer, in case
// the slot was refilled meanwhile.
void RoomTransport::removePeer(int slot, bool notify, const std::shared_ptr<Peer>& expected)
{
    if (slot < 0 || slot >= slotCount)
        return;
    std::shared_ptr<Peer> peer;
    {
        std::lock_guard<std::mutex> guard(peerLock);
        peer = peers[slot];
        if (!peer || (expected && peer != expected))
            return;
    }
    // Unpublished first and waited out, so no audio-thread pull reads the buffer when it goes.
    audio.detach(slot);
    {
        std::lock_guard<std::mutex> guard(peerLock);
        // Another thread may have emptied the slot during the detach. Only the caller that clears
        // it goes on, so the clock is saved and onPeerGone is sent once.
        if (peers[slot] != peer)
            return;
        peers[slot].reset();
        lingering.erase(peer->id);
    }
    saveClock(*peer);
    log("peer " + peer->id.substr(0, 5) + " left");
    if (notify && listener != nullptr)
    {
        std::lock_guard<std::mutex> guard(listenerLock);
        listener->onPeerGone(peer->id, slot);
    }
}

// Only notes the member; removeLingering decides later, on the monitor thread, when it really
// goes. An id without a slot is ignored.
void RoomTransport::markUnlisted(const std::string& id)
{
    bool had = false;
    {
        std::lock_guard<std::mutex> guard(peerLock);
        if (findSlot(id) >= 0)
        {
            had = true;
            lingering.emplace(id, steadyMicros());
        }
    }
    if (had)
        log("peer " + id.substr(0, 5) +
            ": not in the room list any more, kept while the relay still has them");
    wakeMonitor();
}

// An unlisted member goes once the relay's map lacks it or nothing was heard from it for more than
// 3 s. If it was last heard at 41 s and is still in the map, it stays until the clock passes 44 s.
void RoomTransport::removeLingering(int64_t now)
{
    std::vector<std::pair<int, std::shared_ptr<Peer>>> leaving;
    {
        std::lock_guard<std::mutex> guard(peerLock);
        for (auto entry = lingering.begin(); entry != lingering.end();)
        {
            const int slot = findSlot(entry->first);
            if (slot < 0)
            {
                entry = lingering.erase(entry);
                continue;
            }
            const Peer& peer = *peers[slot];
            // The join time counts as being heard, since both arrival times are 0 until the first
            // packet.
            const int64_t heard =
                std::max({peer.joinedAt, peer.lastAudioAt.load(), peer.lastPacketAt.load()});
            if (peer.memberIndex.load() < 0 || now - heard > 3000000)
            {
                leaving.emplace_back(slot, peers[slot]);
                entry = lingering.erase(entry);
            }
            else
                ++entry;
        }
    }
    // Done after unlocking, as removePeer takes peerLock. Passing the Peer keeps a newcomer in the
    // same slot from being removed.
    for (auto& [slot, peer] : leaving)
        removePeer(slot, true, peer);
}

// Replaces the whole map and keeps it for members that join later. A present member missing from
// it gets index -1, which stops its pings and feedback.
void RoomTransport::applyMemberMap(const std::vector<std::pair<uint8_t, uint32_t>>& list)
{
    {
        std::lock_guard<std::mutex> guard(peerLock);
        memberMap = list;
        for (auto& peer : peers)
            if (peer)
                peer->memberIndex.store(memberIndexOf(peer->tag));
    }
    // A relay value for one member follows that member's index.
    applyPlayoutTargets();
    wakeMonitor();
}

void RoomTransport::onRelayLinkUp(bool joined)
{
    log(joined ? "relay: in the room" : "relay: connection lost, joining again");
    // An empty map sets every index to -1, so no member counts as reachable until the relay sends
    // a new map.
    if (!joined)
        applyMemberMap({});
    wakeMonitor();
}

void RoomTransport::sendSignal(const json::Value& object)
{
    if (config.channel)
        config.channel->send(object.write());
    else if (signalling)
        signalling->send(object);
}

void RoomTransport::sendToPeer(const std::string& id, json::Value object)
{
    object.set("type", "veyra");
    object.set("v", 1);
    object.set("to", id);
    sendSignal(object);
}

} // namespace norvex::veyra
