/*
 * Owns the transport of the one joined room and stands between it and the application. Control
 * calls reach the transport under the host lock, while audio calls take no lock: they count
 * themselves in flight and read an atomic pointer. Stopping clears that pointer and waits for the
 * count to reach zero before the transport is destroyed. Reports travel the other way, from
 * transport threads through the listener methods to optional hooks. Helpers turn a join into a
 * configuration and timelines into JSON and back.
 */
#include "jamroom/lib/room/TransportHost.h"

#include <cmath>
#include <thread>

namespace norvex::veyra
{

namespace
{

CodecConfig hostDefaultCodec()
{
    CodecConfig codec;
    codec.kind = CodecConfig::opus;
    codec.bitrateKbps = 192;
    codec.frameMs = 2.5;
    codec.lowDelay = 1;
    codec.redundancy = 1;
    return codec;
}

// Decides whether setSendCodec() passes a change on, so a setting left out of this comparison
// would not reach a running transport when it alone changes.
bool sameCodec(const CodecConfig& a, const CodecConfig& b)
{
    return a.kind == b.kind && a.bitrateKbps == b.bitrateKbps && a.frameMs == b.frameMs &&
           a.lowDelay == b.lowDelay && a.redundancy == b.redundancy;
}

/** A number truncated toward zero and kept in the low bits of a 64-bit integer. */
uint64_t lowBits(const json::Value& value, double fallback)
{
    // The range checks come before the casts because converting an out-of-range double to an
    // integer is undefined. As a uint32_t, -1 ends up as 4294967295 and 4294967297 as 1; NaN,
    // infinities and values beyond 64 bits give 0.
    const double x = std::trunc(value.asNumber(fallback));
    if (!std::isfinite(x))
        return 0;
    if (x >= 0)
        return x < 18446744073709551616.0 ? static_cast<uint64_t>(x) : 0;
    return x > -9223372036854775808.0 ? static_cast<uint64_t>(static_cast<int64_t>(x)) : 0;
}

} // namespace

Config roomConfig(const RoomJoin& join)
{
    Config config;
    config.serviceBase = join.serviceAddress;
    // A service address ending in "/ws" loses that ending, so "host/ws" becomes "host"; other
    // addresses pass unchanged.
    const std::string suffix = "/ws";
    if (config.serviceBase.size() >= suffix.size() &&
        config.serviceBase.compare(config.serviceBase.size() - suffix.size(), suffix.size(), suffix) == 0)
        config.serviceBase.resize(config.serviceBase.size() - suffix.size());
    config.roomId = join.roomId;
    config.localId = join.localId;
    config.displayName = join.displayName;
    config.sendCodec = join.codec;
    config.channel = join.channel;
    config.deviceKey = join.deviceKey;
    config.clientId = join.clientId;
    config.roomRateSettings = false;
    if (join.log)
    {
        auto log = join.log;
        config.log = [log](const std::string& line) { log("veyra: " + line); };
    }
    return config;
}

Timeline timelineFromJson(const json::Value& value)
{
    Timeline t;
    t.rev = static_cast<uint32_t>(lowBits(value.get("rev"), 0));
    t.bpm = static_cast<uint32_t>(lowBits(value.get("bpm"), 0));
    t.meter = static_cast<uint8_t>(lowBits(value.get("meter"), 4));
    t.jamBars = static_cast<uint8_t>(lowBits(value.get("jamBars"), 0));
    t.anchorBar = static_cast<uint32_t>(lowBits(value.get("anchorBar"), 1));
    t.anchorBeat = static_cast<int64_t>(lowBits(value.get("anchorBeat"), 0));
    t.anchorUs = static_cast<int64_t>(lowBits(value.get("anchorUs"), 0));
    t.clockOf = value.get("clockOf").asString({});
    // One field out of range discards the whole message, so callers get a complete timeline or a
    // default one. Revision 0 is refused because start() reads it as having no timeline.
    const bool valid = t.rev != 0 && t.bpm >= 40000 && t.bpm <= 208000 && t.meter >= 1 && t.meter <= 7 &&
                       (t.jamBars == 0 || t.jamBars == 1 || t.jamBars == 2 || t.jamBars == 4);
    return valid ? t : Timeline{};
}

std::string timelineToJson(const Timeline& t, const std::string& key)
{
    // Numbers travel as doubles, which hold whole numbers exactly up to 2^53.
    json::Value v;
    v.set("type", "timeline");
    v.set("rev", static_cast<double>(t.rev));
    v.set("bpm", static_cast<double>(t.bpm));
    v.set("meter", static_cast<double>(t.meter));
    v.set("jamBars", static_cast<double>(t.jamBars));
    v.set("anchorBar", static_cast<double>(t.anchorBar));
    v.set("anchorBeat", static_cast<double>(t.anchorBeat));
    v.set("anchorUs", static_cast<double>(t.anchorUs));
    v.set("clockOf", t.clockOf);
    v.set("key", key);
    return v.write();
}

TransportHost::TransportHost(Factory f, Hooks h, double rate)
    : factory(std::move(f)), hooks(std::move(h)), sendCodec(hostDefaultCodec())
{
    sampleRate.store(rate);
}

TransportHost::~TransportHost()
{
    stop();
}

// Begins by stopping the previous room, which also clears its tempo host and timeline. The values
// handed over below are therefore ones that arrived while the new transport was being started.
bool TransportHost::start(Config config)
{
    stop();
    config.sampleRate = sampleRate.load();
    std::unique_ptr<Transport> made = factory ? factory(config, this) : nullptr;
    // A missing factory or transport fails without the startFailed hook, which reports only a
    // transport that was made but did not start.
    if (!made)
        return false;
    made->setPlayoutTarget(playoutTarget);
    made->setLocalDelays(localDelays[0], localDelays[1]);
    // Started before it is owned or published: a transport that does not run is never taken for a
    // joined room, and the next room message tries again.
    if (!made->start())
    {
        made->stop();
        made.reset();
        if (hooks.startFailed)
            hooks.startFailed(config.roomId);
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        currentRoom = config.roomId;
        // Recorded so that setSendCodec() compares against what this transport was really
        // configured with.
        sendCodec = config.sendCodec;
        transport = std::move(made);
        if (timeline.rev != 0)
            transport->setTimeline(timeline);
        transport->setTempoHost(tempoHost);
        // Published last, so the audio thread cannot reach the transport before its timeline and
        // tempo host are set.
        running.store(transport.get());
    }
    return true;
}

void TransportHost::stop()
{
    // The pointer is cleared before the count is read, while audio calls count themselves before
    // loading the pointer. Under sequential consistency, either this loop sees the call or the
    // call sees null; weaker ordering could let both miss.
    running.store(nullptr, std::memory_order_seq_cst);
    while (inFlight.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
    std::unique_ptr<Transport> old;
    {
        std::lock_guard<std::mutex> guard(lock);
        old = std::move(transport);
        currentRoom.clear();
        tempoHost.clear();
        timeline = Timeline{};
    }
    // Stopped outside the host lock: its threads report through the listener, which takes no host lock.
    if (old)
        old->stop();
    // Cleared after the old transport has stopped, so a late link report from its threads cannot
    // leave the host marked connected.
    connected.store(false);
    old.reset();
}

std::string TransportHost::roomId()
{
    std::lock_guard<std::mutex> guard(lock);
    return currentRoom;
}

void TransportHost::setSendCodec(const CodecConfig& codec)
{
    std::lock_guard<std::mutex> guard(lock);
    // Without a transport the codec is not remembered; the next room takes its codec from its own
    // configuration.
    if (!transport || sameCodec(codec, sendCodec))
        return;
    transport->setSendCodec(codec);
    sendCodec = codec;
}

void TransportHost::setTempoHost(const std::string& id)
{
    std::lock_guard<std::mutex> guard(lock);
    tempoHost = id;
    if (transport)
        transport->setTempoHost(id);
}

void TransportHost::setTimeline(const Timeline& t)
{
    std::lock_guard<std::mutex> guard(lock);
    // With revision 7 stored, an arriving 5 leaves 7 in place, and an equal revision replaces it.
    // The running transport receives every timeline regardless.
    if (t.rev >= timeline.rev)
        timeline = t;
    if (transport)
        transport->setTimeline(t);
}

void TransportHost::setSampleRate(double rate)
{
    sampleRate.store(rate);
    std::lock_guard<std::mutex> guard(lock);
    if (transport)
        transport->setSampleRate(rate);
}

// The callback runs under the host lock, so it must not call methods that take it, such as
// roomId() or stop(). The pointer may be null and must not be kept after the callback returns.
void TransportHost::withTransport(const std::function<void(Transport*, bool)>& fn)
{
    std::lock_guard<std::mutex> guard(lock);
    fn(transport.get(), connected.load());
}

bool TransportHost::pullAudio(int slot, float* out, int frames)
{
    InFlight counted(inFlight);
    Transport* t = running.load(std::memory_order_seq_cst);
    if (t == nullptr || slot < 0)
    {
        // The buffer is filled with silence here, since no transport will write to it.
        for (int i = 0; i < 2 * frames; ++i)
            out[i] = 0.0f;
        return false;
    }
    return frames > 0 && t->pullAudio(slot, out, frames);
}

void TransportHost::noteActivity(const float* in, int frames)
{
    // Once the flag is set, later blocks skip the scan. A sample of -0.004 sets it, one of 0.003
    // does not.
    if (activity.load())
        return;
    float peak = 0.0f;
    for (int i = 0; i < 2 * frames; ++i)
        peak = std::max(peak, std::fabs(in[i]));
    if (peak > 0.003f)
        activity.store(true);
}

int TransportHost::pushAudio(const float* in, int frames)
{
    InFlight counted(inFlight);
    // Noted before the transport is looked up, so local sound registers even when no room is
    // running and 0 frames are taken.
    noteActivity(in, frames);
    Transport* t = running.load(std::memory_order_seq_cst);
    return t != nullptr ? t->sendTap().push(in, frames) : 0;
}

void TransportHost::onLinkState(Signalling state, const std::string& detail)
{
    // Stored before the hooks run, so a hook that asks through withTransport() sees the new state.
    connected.store(state == Signalling::connected);
    if (hooks.linkState)
        hooks.linkState(state, detail);
    if (hooks.changed)
        hooks.changed();
}

void TransportHost::onPeerInfo(const PeerInfo& info)
{
    if (hooks.peerInfo)
        hooks.peerInfo(info);
    if (hooks.changed)
        hooks.changed();
}

void TransportHost::onPeerGone(const std::string& id, int slot)
{
    if (hooks.peerGone)
        hooks.peerGone(id, slot);
    if (hooks.changed)
        hooks.changed();
}

void TransportHost::onPeerLinkState(const std::string& id, int slot, LinkState state)
{
    if (hooks.peerLinkState)
        hooks.peerLinkState(id, slot, state);
    if (hooks.changed)
        hooks.changed();
}

// Names, room settings and timelines go only to their own hook; the general changed hook is kept
// for link and membership events.
void TransportHost::onPeerName(const std::string& id, const std::string& name)
{
    if (hooks.peerName)
        hooks.peerName(id, name);
}

void TransportHost::onRoomSettings(const std::string& owner, int roomValue, int memberValue)
{
    if (hooks.roomSettings)
        hooks.roomSettings(owner, roomValue, memberValue);
}

void TransportHost::onTimeline(const Timeline& t, bool publish)
{
    if (hooks.timeline)
        hooks.timeline(t, publish);
}

} // namespace norvex::veyra
