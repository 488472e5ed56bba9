// The handle's side of the room: the service's room message, the transport's reports, silenced slots
// and the link statistics of the room's members.

#include "jamroom/lib/VeyraHandle.h"
#include "jamroom/lib/media/AudioCodec.h"

#include <cstring>

using norvex::veyra::LinkState;
using norvex::veyra::LinkStats;
using norvex::veyra::PeerInfo;
using norvex::veyra::RoomJoin;
using norvex::veyra::Timeline;
using norvex::veyra::Transport;
using norvex::veyra::TransportHost;
namespace json = norvex::veyra::json;

namespace
{

// Any text besides "standard" and "lossless" gives 1, so an unknown quality falls to the middle
// code instead of failing.
int qualityCode(const json::Value& quality)
{
    const std::string text = quality.asString({});
    return text == "standard" ? 0 : text == "lossless" ? 2 : 1;
}

veyra::Member memberOf(const json::Value& element)
{
    veyra::Member m;
    // An element that is not an object gives a default Member, so the list still has one entry for
    // each element.
    if (element.kind != json::Value::object)
        return m;
    m.id = element.get("id").asString({});
    m.name = element.get("name").asString({});
    m.you = element.get("you").asBool(false);
    m.muted = element.get("muted").asBool(false);
    m.maySpeak = element.get("maySpeak").asBool(true);
    m.quality = qualityCode(element.get("quality"));
    return m;
}

} // namespace

// The lambdas capture this, so the handle must outlive whatever holds the hooks. On a join or a
// leave the silenced mask is rebuilt before the event is pushed, so whoever handles the event
// already meets the new mask.
TransportHost::Hooks veyra::makeHooks()
{
    TransportHost::Hooks hooks;
    hooks.peerInfo = [this](const PeerInfo& info)
    {
        updateSilenced();
        pushEvent(VEYRA_EVENT_PEER_JOINED, info.id, info.slot, 0);
    };
    hooks.peerGone = [this](const std::string& id, int slot)
    {
        updateSilenced();
        pushEvent(VEYRA_EVENT_PEER_LEFT, id, slot, 0);
    };
    hooks.peerLinkState = [this](const std::string& id, int slot, LinkState state)
    { pushEvent(VEYRA_EVENT_LINK_STATE, id, slot, static_cast<int>(state)); };
    hooks.peerName = [this](const std::string& id, const std::string& name)
    {
        // Kept apart from the member list, as veyra_peers falls back on it for a peer whose member
        // entry has no name.
        std::lock_guard<std::mutex> guard(lobbyMutex);
        announcedNames[id] = name;
    };
    hooks.timeline = [this](const Timeline& timeline, bool publish) { publishTimeline(timeline, publish); };
    return hooks;
}

// Rebuilds the whole mask from the peers (id to slot) and the members (id to muted and maySpeak),
// so no bit of a departed peer lingers. It has to run after either side changes. Without a
// transport the mask becomes 0.
uint32_t veyra::updateSilenced()
{
    uint32_t mask = 0;
    transportHost->withTransport(
        [&](Transport* transport, bool)
        {
            if (transport == nullptr)
                return;
            // Lock order: lobbyMutex is taken inside the transport host's lock, here and in
            // veyra_peers. Calling withTransport with lobbyMutex held would turn that order round
            // and could deadlock.
            std::lock_guard<std::mutex> guard(lobbyMutex);
            // A muted member in slot 3 sets 1 << 3 = 8. The slot test also keeps the shift inside
            // the 32 bits, as a negative or larger shift is undefined.
            for (const PeerInfo& peer : transport->peerList())
                for (const Member& m : members)
                    if (m.id == peer.id && (m.muted || !m.maySpeak) && peer.slot >= 0 && peer.slot < 32)
                        mask |= 1u << peer.slot;
        });
    // The return value is the mask that was in force before this call.
    return silencedMask.exchange(mask);
}

void veyra::roomSnapshot(const json::Value& room, const std::string& text)
{
    if (room.kind != json::Value::object)
        return;
    std::vector<Member> list;
    for (const json::Value& element : room.get("members").elements)
        list.push_back(memberOf(element));
    const Member* own = nullptr;
    for (const Member& m : list)
        if (m.you)
            own = &m;
    // Without an entry for ourselves the message is dropped whole, before any state has changed.
    if (own == nullptr)
        return;
    // Copied because own points into list, which is moved into members below.
    const Member self = *own;

    const std::string id = room.get("id").asString({});
    const bool isPublic = room.get("visibility").asString({}) == "public";
    const bool each = room.get("scope").asString({}) == "each";
    const bool privateOn = room.get("privateOn").asBool(false);
    // With scope "each" our own member's quality decides the codec, otherwise the room's does.
    const int quality = each ? self.quality : qualityCode(room.get("quality"));
    // Bit 1 is private, 2 is muted, 4 is not allowed to speak: a muted member without leave to
    // speak in a room with private off gives 2 | 4 = 6.
    const int flags = (privateOn ? 1 : 0) | (self.muted ? 2 : 0) | (!self.maySpeak ? 4 : 0);
    {
        std::lock_guard<std::mutex> guard(lobbyMutex);
        roomId = id;
        roomMessage = text;
        roomFlags = flags;
        members = std::move(list);
    }
    // Set before the transport may start, so a silenced member's first frames are already held
    // back by veyra_push_audio.
    localSilenced = self.muted || !self.maySpeak;

    bool running = false;
    transportHost->withTransport([&](Transport* transport, bool) { running = transport != nullptr; });
    bool started = false;
    // Only a missing transport or another room id leads to a start. A repeated message for the
    // same room just updates the send codec, so the running links are left alone.
    if (!running || transportHost->roomId() != id)
    {
        RoomJoin join;
        join.roomId = id;
        join.localId = self.id;
        join.displayName = self.name;
        join.serviceAddress = serviceAddress;
        join.codec = norvex::veyra::codecOfRoomQuality(quality);
        join.deviceKey = deviceKey;
        join.clientId = clientId;
        if (config.log_fn != nullptr)
            join.log = [this](const std::string& line) { log(line); };
        join.channel = socket->channel();
        started = transportHost->start(roomConfig(join));
        if (started)
            log(std::string("veyra: joined a ") + (isPublic ? "public" : "private") + " room");
    }
    else
    {
        transportHost->setSendCodec(norvex::veyra::codecOfRoomQuality(quality));
    }
    transportHost->setTempoHost(room.get("host").asString({}));
    const json::Value& timeline = room.get("timeline");
    if (timeline.kind == json::Value::object)
    {
        const Timeline t = norvex::veyra::timelineFromJson(timeline);
        // Revision 0 stands for no timeline and is not passed on.
        if (t.rev != 0)
            transportHost->setTimeline(t);
    }
    // Comes after both the new member list and a possible start, since the mask depends on the
    // two. The joined event then goes out ahead of the state event.
    updateSilenced();
    if (started)
        pushEvent(VEYRA_EVENT_ROOM_JOINED, id, -1, 0);
    pushEvent(VEYRA_EVENT_ROOM_STATE, id, -1, flags);
}

void veyra::publishTimeline(const Timeline& timeline, bool publish)
{
    if (!publish)
        return;
    // The same text is sent and put in the event, so both carry an identical timeline.
    const std::string text = norvex::veyra::timelineToJson(timeline, {});
    sendText(text);
    pushEvent(VEYRA_EVENT_ROOM_TEMPO, text, -1, static_cast<int>(timeline.rev));
}

void veyra::reportLinkStats()
{
    std::vector<Event> prepared;
    transportHost->withTransport(
        [&](Transport* transport, bool)
        {
            if (transport == nullptr)
                return;
            for (const PeerInfo& peer : transport->peerList())
            {
                const LinkStats stats = transport->peerById(peer.id);
                // Peers in other link states get no event at all, rather than a record of zeros.
                if (stats.state != LinkState::connected && stats.state != LinkState::degraded)
                    continue;
                Event event;
                event.kind = VEYRA_EVENT_LINK_STATS;
                event.text = peer.id;
                event.peer = peer.slot;
                const veyra_link_stats record = linkStatsRecord(stats);
                // The record travels as raw bytes, so its reader depends on the exact layout that
                // the static_asserts on veyra_link_stats hold in place.
                std::memcpy(event.data.data(), &record, sizeof(record));
                prepared.push_back(std::move(event));
            }
        });
    // Queued after the host lock is released: the event lock is never taken inside the transport's.
    for (Event& event : prepared)
        queue(std::move(event));
}
