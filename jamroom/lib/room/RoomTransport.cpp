/*
 * Builds the room transport, runs it and takes it down again. The constructor connects the relay,
 * tempo and key hooks to member functions and makes a loopback socket pair, but starts no thread.
 * start launches the send and monitor threads before it opens signalling; stop closes signalling
 * first, then ends the threads, the relay session and the members. The monitor thread wakes on
 * request or after 150 ms, takes a snapshot of the members and drives credential requests,
 * rejoins, removals and the link pass. The slots are shared between threads under peerLock.
 */
#include "jamroom/lib/room/RoomTransport.h"

#include "jamroom/lib/relay/Base64.h"

#include <arpa/inet.h>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace norvex::veyra
{

namespace
{

// The alphabet has 64 characters, so the low 6 bits of a random value pick one without bias; 20
// characters make 120 bits.
std::string makeJoinTag()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::random_device device;
    std::string tag;
    for (int i = 0; i < 20; ++i)
        tag.push_back(alphabet[device() & 63u]);
    return tag;
}

void setNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

} // namespace

// Members are initialised in the order the class declares them, where clocks comes before tempo
// and keys before mediaKeys, which are given references to them.
RoomTransport::RoomTransport(const Config& configuration, TransportListener* transportListener)
    : config(configuration), listener(transportListener), ring(configuration.sendRingFrames),
      tempo(
          configuration.localId, clocks,
          RoomTempo::Hooks{[this] { return changeLead(); }, [this](const std::string& line) { log(line); }}),
      mediaKeys(keys, RoomMediaKeys::Hooks{[this](const std::string& line) { log(line); },
                                           [this] { wakeMonitor(); },
                                           [this](const json::Value& message) { sendSignal(message); }})
{
    // baseCodec is the codec asked for, sendLimit.codec the one in force once room settings and
    // relay policy are applied. They start out equal.
    baseCodec = normaliseCodecConfig(config.sendCodec);
    sendLimit.codec = baseCodec;
    deviceRate.store(config.sampleRate);
    encoder = std::make_unique<FrameEncoder>(baseCodec);
    joinTag = makeJoinTag();
    localTag = peerTag(config.localId);

    // A datagram sent on wakeSend makes wakeReceive readable, which can wake a thread polling it.
    wakeReceive = socket(AF_INET, SOCK_DGRAM, 0);
    wakeSend = socket(AF_INET, SOCK_DGRAM, 0);
    if (wakeReceive >= 0 && wakeSend >= 0)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname reads it back for the connect.
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (bind(wakeReceive, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            getsockname(wakeReceive, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            connect(wakeSend, reinterpret_cast<sockaddr*>(&address), length) == 0)
        {
            setNonBlocking(wakeReceive);
            setNonBlocking(wakeSend);
            socketsOk = true;
        }
    }

    // These hooks capture this and run on the relay thread, so the client must be gone before the
    // members they use.
    relay::Hooks hooks;
    hooks.onMedia = [this](uint8_t type, uint8_t byte9, uint8_t byte10, const uint8_t* payload, size_t length)
    { onMedia(type, byte9, byte10, payload, length); };
    hooks.onMemberMap = [this](const std::vector<std::pair<uint8_t, uint32_t>>& list)
    { applyMemberMap(list); };
    hooks.onClose = [this](uint8_t code) { onRelayClose(code); };
    hooks.onLinkUp = [this](bool up) { onRelayLinkUp(up); };
    hooks.log = [this](const std::string& line) { log(line); };
    hooks.onPolicy = [this](const relay::Policy& p) { onPolicy(p); };
    hooks.sourceReports = [this] { return sourceReports(); };
    relay = std::make_unique<relay::Client>(std::move(hooks));
    if (!config.channel)
        makeSignallingClient();
}

RoomTransport::~RoomTransport()
{
    stop();
    // Reset by hand: relay is declared before peerLock, the slots and others, so left to itself it
    // would be destroyed after them while its hooks still refer to them.
    relay.reset();
    if (wakeReceive >= 0)
        close(wakeReceive);
    if (wakeSend >= 0)
        close(wakeSend);
}

bool RoomTransport::start()
{
    // A second start finds the flag set and returns true without launching the threads again.
    if (running.exchange(true))
        return true;
    if (!socketsOk)
    {
        running.store(false);
        return false;
    }
    // running is already true here; monitorLoop would otherwise leave at its first check.
    sendThread = std::thread([this] { sendLoop(); });
    monitorThread = std::thread([this] { monitorLoop(); });

    if (config.channel)
    {
        // Handlers come first, then the current state, then the pending messages, so nothing
        // replayed lacks a receiver. Text that does not parse to a JSON object is dropped.
        config.channel->setHandlers(
            [this](const std::string& text)
            {
                const json::Value message = json::Value::parse(text);
                if (message.kind == json::Value::object)
                    onSignallingMessage(message);
            },
            [this](int state, const std::string& detail)
            { onSignallingState(static_cast<TransportListener::Signalling>(state & 3), detail); });
        // A channel opened earlier may have reported that before the handlers were set, so the
        // connected state is passed on here.
        if (config.channel->isOpen())
            onSignallingState(TransportListener::Signalling::connected, {});
        config.channel->replayPending();
    }
    else
        signalling->start();
    return true;
}

// Signalling goes first so that no late message can add a member after the slots are emptied. The
// relay stops after the monitor thread, which calls it on each pass. Later calls return at once.
void RoomTransport::stop()
{
    if (!running.exchange(false))
        return;
    // Emptying the handlers takes the channel's own lock, under which it delivers: no message is
    // handled once this returns.
    if (config.channel)
        config.channel->setHandlers({}, {});
    if (signalling)
        signalling->stop();

    wakeSender();
    if (sendThread.joinable())
        sendThread.join();
    wakeMonitor();
    if (monitorThread.joinable())
        monitorThread.join();
    relay->stop();

    std::vector<int> occupied;
    {
        std::lock_guard<std::mutex> guard(peerLock);
        for (int slot = 0; slot < slotCount; ++slot)
            if (peers[slot])
                occupied.push_back(slot);
    }
    // The listener gets no onPeerGone for members removed by a stop.
    for (int slot : occupied)
        removePeer(slot, false);
}

void RoomTransport::wakeSender()
{
    if (wakeSend < 0)
        return;
    const uint8_t byte = 1;
    // The result can be ignored: if the socket buffer is full, unread datagrams already keep the
    // other end readable.
    [[maybe_unused]] const ssize_t written = send(wakeSend, &byte, 1, MSG_DONTWAIT);
}

void RoomTransport::wakeMonitor()
{
    {
        // Taking the lock, even for an instant, means the monitor is either waiting or in the
        // middle of a pass. Without it the notification could fall between its check of running
        // and its wait, and be lost.
        std::lock_guard<std::mutex> guard(monitorLock);
    }
    monitorWake.notify_all();
}

void RoomTransport::log(const std::string& line)
{
    if (config.log)
        config.log(line);
}

bool RoomTransport::pullAudio(int slot, float* out, int frames)
{
    return audio.pull(slot, out, frames);
}

std::vector<PeerInfo> RoomTransport::peerList()
{
    std::vector<PeerInfo> list;
    std::lock_guard<std::mutex> guard(peerLock);
    for (int slot = 0; slot < slotCount; ++slot)
        if (peers[slot])
            list.push_back({peers[slot]->id, peers[slot]->joinTag, slot, peers[slot]->id == roomOwner});
    return list;
}

std::string RoomTransport::owner()
{
    std::lock_guard<std::mutex> guard(peerLock);
    return roomOwner;
}

// The rate is stored before the present buffers are updated, because addPeer reads it for new
// members.
void RoomTransport::setSampleRate(double rate)
{
    deviceRate.store(rate);
    std::lock_guard<std::mutex> guard(peerLock);
    for (auto& peer : peers)
        if (peer)
            peer->receiver->setOutputRate(rate);
}

void RoomTransport::setSendCodec(const CodecConfig& codec)
{
    {
        std::lock_guard<std::mutex> guard(peerLock);
        baseCodec = normaliseCodecConfig(codec);
    }
    reevaluateSendCodec();
}

void RoomTransport::monitorLoop()
{
    constexpr int64_t second = 1000000;
    int64_t askInterval = 2 * second, lastAsk = 0, relayJoinedSince = 0;
    bool wasJoined = false;
    std::unique_lock<std::mutex> sleep(monitorLock);
    while (running.load())
    {
        // Has no condition to test, so a spurious wake merely brings an extra pass.
        monitorWake.wait_for(sleep, std::chrono::milliseconds(150));
        if (!running.load())
            break;
        // The pass runs unlocked because wakeMonitor takes this lock and can be called from any
        // thread, the key hook included.
        sleep.unlock();
        const int64_t now = steadyMicros();
        if (relayRequestDue(now))
            requestRelay();

        std::vector<std::pair<int, std::shared_ptr<Peer>>> present;
        {
            // The shared pointers keep each Peer alive for the whole pass, even if it leaves its
            // slot meanwhile.
            std::lock_guard<std::mutex> guard(peerLock);
            for (int slot = 0; slot < slotCount; ++slot)
                if (peers[slot])
                    present.emplace_back(slot, peers[slot]);
        }
        bool reachable = false;
        for (auto& [slot, peer] : present)
            reachable = reachable || peer->memberIndex.load() >= 0;
        anyPeerReachable.store(reachable);

        const bool joined = relay->isJoined();
        // Records only the moment of joining, so the 2 s allowance below starts afresh after each
        // new join.
        if (joined && !wasJoined)
            relayJoinedSince = now;
        wasJoined = joined;

        // The relay's member map can miss a member; it is asked for again, backing off to 16 s.
        bool stale = false;
        // A member counts as missing when it has no index 2 s after its own join or the relay's,
        // whichever is later. The first request goes out at once, the next after 4 s, 8 s, then 16
        // s each; one pass with nobody missing resets the interval.
        for (auto& [slot, peer] : present)
            stale = stale || (peer->memberIndex.load() < 0 &&
                              now - std::max(peer->joinedAt, relayJoinedSince) > 2 * second);
        if (!stale)
            askInterval = 2 * second;
        else if (joined && now - lastAsk >= askInterval)
        {
            lastAsk = now;
            askInterval = std::min(2 * askInterval, 16 * second);
            log("relay: the room list has not reached us, asking for it again");
            relay->requestRejoin();
        }

        removeLingering(now);
        linkPass(present, now, joined);
        sleep.lock();
    }
}

} // namespace norvex::veyra
