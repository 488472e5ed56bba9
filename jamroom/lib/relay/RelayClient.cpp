/*
 * Keeps one session with a relay over UDP, with a TCP stream as the second path. A worker thread
 * started by configure takes over credentials, runs the timers in pass, sleeps in poll, then opens
 * and sorts what arrived in processPacket. The session mutex guards keys, sockets, path and packet
 * counter against sendMedia, which may run on another thread. Most results are gathered in a
 * Deferred and handed to the hooks by deliver once that mutex is free. New credentials cross over
 * under a separate mutex, which is released before the session mutex is taken.
 */
#include "jamroom/lib/relay/RelayClient.h"

#include "remotehelp/lib/LittleEndian.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace norvex::veyra::relay
{
namespace
{

// Times in this file are microseconds unless a name says otherwise, so 350 * ms is 350,000.
constexpr int64_t ms = 1000, sec = 1'000'000;

// A steady clock keeps deadlines right when the wall clock is set. Its values mean something on
// this machine alone, which suffices for pings because the stamp comes back to its sender.
int64_t nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void setNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

// Resetting the descriptor through the reference makes a second call harmless and lets "fd >= 0"
// serve as the test for an open socket.
void closeSocket(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

/** Family, port and address alike (4 bytes for IPv4, 16 for IPv6). */
bool sameAddress(const sockaddr_storage& a, const sockaddr_storage& b)
{
    if (a.ss_family != b.ss_family)
        return false;
    if (a.ss_family == AF_INET)
    {
        const auto& x = reinterpret_cast<const sockaddr_in&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in&>(b);
        return x.sin_port == y.sin_port && x.sin_addr.s_addr == y.sin_addr.s_addr;
    }
    if (a.ss_family == AF_INET6)
    {
        const auto& x = reinterpret_cast<const sockaddr_in6&>(a);
        const auto& y = reinterpret_cast<const sockaddr_in6&>(b);
        return x.sin6_port == y.sin6_port && std::memcmp(&x.sin6_addr, &y.sin6_addr, 16) == 0;
    }
    // Other families never match, including the zeroed storage left when a lookup fails.
    return false;
}

} // namespace

using le::get;

/** Hooks to call once the session mutex is released. */
struct Client::Deferred
{
    bool linkDown = false, linkUp = false, policyChanged = false;
    Policy policy;
    std::vector<uint8_t> closeCodes;
    std::vector<std::vector<std::pair<uint8_t, uint32_t>>> memberMaps;
    struct Media
    {
        // Owns a copy of the payload, because DataPacket's pointer refers to the packet buffer.
        uint8_t type, byte9, byte10;
        std::vector<uint8_t> payload;
    };
    std::vector<Media> media;
};

std::vector<std::pair<uint8_t, uint32_t>> readMemberMap(const uint8_t* payload, size_t length)
{
    std::vector<std::pair<uint8_t, uint32_t>> entries;
    if (length == 0)
        return entries;
    // Entries are five bytes after the count byte, and the list ends at whichever runs out first,
    // the count or the data. With a count of 3 and a length of 11, the checks 6 <= 11 and 11 <= 11
    // pass and 16 <= 11 fails, so two entries are returned.
    for (size_t i = 0; i < payload[0] && 1 + 5 * (i + 1) <= length; ++i)
        entries.emplace_back(payload[1 + 5 * i], get<uint32_t>(payload + 2 + 5 * i));
    return entries;
}

// Entries are a type byte, a size byte and the value. Fields without an entry keep their present
// value, so a policy can arrive piecemeal. An unknown type or an unexpected size is stepped over
// by its size, while an entry longer than the remaining data ends the walk and leaves the earlier
// ones applied.
void applyPolicyEntries(Policy& policy, const uint8_t* entries, size_t length)
{
    size_t at = 0;
    // The position never passes length, so the unsigned subtraction cannot wrap.
    while (length - at >= 2)
    {
        const uint8_t type = entries[at], size = entries[at + 1];
        at += 2;
        if (size > length - at)
            return;
        const uint8_t* value = entries + at;
        at += size;
        // Types 3 and 9 are kept out because they have their own branches: 3 is a single byte and
        // 9 is two separate bytes, not one 16-bit number.
        if (size == 2 && type != 3 && type != 9 && type >= 1 && type <= 8)
        {
            const int32_t v = get<uint16_t>(value);
            switch (type)
            {
                case 1:
                    policy.bitrateCapKbps = v;
                    break;
                case 2:
                    policy.frameUs = v;
                    break;
                case 4:
                    policy.playoutTargetMs = v;
                    break;
                case 5:
                    policy.relayValue5 = v;
                    break;
                case 6:
                    policy.pingIntervalMs = v;
                    break;
                case 7:
                    policy.reportIntervalMs = v;
                    break;
                case 8:
                    policy.relayValue8 = v;
                    break;
                default:
                    break;
            }
        }
        else if (size == 2 && type == 9)
        {
            policy.reasonCode = value[0];
            policy.reasonMember = value[1];
        }
        else if (size == 1 && type == 3)
            policy.redundancy = value[0];
        else if (type == 10 && size % 3 == 0)
        {
            // This entry replaces the whole table: members it does not name fall back to 0, and an
            // entry of size 0 clears them all. Member numbers of 16 and above are ignored.
            policy.memberPlayoutMs.fill(0);
            for (size_t g = 0; g < size; g += 3)
                if (value[g] < 16)
                    policy.memberPlayoutMs[value[g]] = get<uint16_t>(value + g + 1);
        }
    }
}

// The result is 12 + 14 * k bytes: an 11-byte head, k records of 11 bytes, a second count byte and
// k records of 3 bytes. Two sources give 40 bytes, the limit of 16 gives 236. Sources beyond the
// sixteenth are left out, also from the largest delay.
std::vector<uint8_t> buildReport(uint32_t policyVersion, double roundTripUs,
                                 const std::vector<RelaySourceReport>& reports)
{
    const size_t k = std::min<size_t>(16, reports.size());
    std::vector<uint8_t> out;
    out.reserve(12 + 14 * k);
    le::append<uint32_t>(out, policyVersion);
    // Zero stands for a round trip not measured yet; the test also keeps a negative double from
    // being cast to an unsigned type, which is undefined.
    le::append<uint32_t>(out, roundTripUs > 0.0 ? static_cast<uint32_t>(roundTripUs) : 0u);
    uint16_t largestDelay = 0;
    for (size_t i = 0; i < k; ++i)
        largestDelay = std::max(largestDelay, reports[i].delayMs);
    le::append<uint16_t>(out, largestDelay);
    out.push_back(static_cast<uint8_t>(k));
    for (size_t i = 0; i < k; ++i)
    {
        out.push_back(reports[i].member);
        le::append<uint16_t>(out, reports[i].lossPermille);
        le::append<uint32_t>(out, reports[i].jitterUs);
        le::append<uint16_t>(out, reports[i].maxGapMs);
        le::append<uint16_t>(out, reports[i].delayMs);
    }
    out.push_back(static_cast<uint8_t>(k));
    for (size_t i = 0; i < k; ++i)
    {
        out.push_back(reports[i].member);
        le::append<uint16_t>(out, reports[i].lost);
    }
    return out;
}

// Splits at the last colon, so "[::1]:4000" becomes host "[::1]" and port "4000", and the brackets
// are then removed for the lookup. The first address found is used. On failure the outputs stay
// untouched.
bool resolveAddress(const std::string& text, int socketType, sockaddr_storage& address, socklen_t& length)
{
    const size_t colon = text.rfind(':');
    if (text.empty() || colon == std::string::npos)
        return false;
    std::string host = text.substr(0, colon);
    const std::string port = text.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    addrinfo hints{};
    hints.ai_socktype = socketType;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &result) != 0 || result == nullptr)
        return false;
    std::memcpy(&address, result->ai_addr, result->ai_addrlen);
    length = static_cast<socklen_t>(result->ai_addrlen);
    freeaddrinfo(result);
    return true;
}

// Builds the wake-up channel: a datagram socket bound to a free loopback port and a second one
// connected to it, so that a byte sent by another thread ends the poll in run. Should this setup
// fail, the loop still turns at least once a second because its wait is capped.
Client::Client(Hooks h) : hooks(std::move(h))
{
    wakeReceive = socket(AF_INET, SOCK_DGRAM, 0);
    wakeSend = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(loopback);
    if (wakeReceive >= 0 && wakeSend >= 0 &&
        bind(wakeReceive, reinterpret_cast<sockaddr*>(&loopback), sizeof(loopback)) == 0 &&
        getsockname(wakeReceive, reinterpret_cast<sockaddr*>(&loopback), &length) == 0)
        connect(wakeSend, reinterpret_cast<sockaddr*>(&loopback), length);
    // The drain loop in run reads until nothing is left, which would hang on a blocking socket.
    if (wakeReceive >= 0)
        setNonBlocking(wakeReceive);
    if (wakeSend >= 0)
        setNonBlocking(wakeSend);
}

Client::~Client()
{
    // The worker has to be gone before the descriptors are closed, as it polls and reads them.
    stop();
    closeSocket(wakeReceive);
    closeSocket(wakeSend);
    closeSocket(udp);
    closeSocket(stream);
}

void Client::wake()
{
    // The content of the byte is irrelevant. A send refused because the buffer is full loses
    // nothing, since unread wake-ups already make poll return.
    const uint8_t byte = 1;
    if (wakeSend >= 0) [[maybe_unused]]
        auto sent = ::send(wakeSend, &byte, 1, 0);
}

void Client::log(const std::string& line)
{
    // Many callers hold the session mutex here, so this hook, unlike those called by deliver, can
    // run under the lock.
    if (hooks.log)
        hooks.log(line);
}

// The path is 1 for UDP, 2 for the stream and 0 before the first credentials. The plain field is
// used under the session mutex, and the atomic mirror can be read without it.
void Client::setPath(int p)
{
    path = p;
    pathMirror.store(p);
}

// Resolves names on the caller's thread before taking a lock, because a lookup can block for long
// and would otherwise stall the session. If it is called again before the worker has looked, the
// later credentials replace the earlier ones.
void Client::configure(const Credentials& given)
{
    sockaddr_storage relay{}, streamAt{};
    socklen_t relayLen = 0, streamLen = 0;
    const bool relayOk = resolveAddress(given.relayAddress, SOCK_DGRAM, relay, relayLen);
    const bool streamOk =
        !given.streamAddress.empty() && resolveAddress(given.streamAddress, SOCK_STREAM, streamAt, streamLen);
    {
        std::lock_guard lock(configMutex);
        pendingCredentials = given;
        pendingRelay = relay;
        pendingRelayLength = relayLen;
        pendingRelayResolved = relayOk;
        pendingStream = streamAt;
        pendingStreamLength = streamLen;
        pendingStreamResolved = streamOk;
        newCredentials = true;
    }
    if (!running.exchange(true))
    {
        // Assigning to a std::thread that is still joinable would terminate the program.
        if (thread.joinable())
            thread.join();
        thread = std::thread([this] { run(); });
        threadStarted = true;
    }
    wake();
}

// Waits until run has said goodbye and closed its sockets. Hooks called by deliver run on that
// very thread and must not call this, as a thread cannot join itself.
void Client::stop()
{
    if (running.exchange(false))
        wake();
    if (thread.joinable())
        thread.join();
}

void Client::requestRejoin()
{
    rejoinRequested.store(true);
    wake();
}

// The socket is neither bound nor connected: the system picks a local port at the first send, so
// reopening normally changes the source port, and receiveUdp has to compare the sender itself.
void Client::openUdp()
{
    closeSocket(udp);
    udp = socket(relayAddress.ss_family, SOCK_DGRAM, 0);
    if (udp >= 0)
        setNonBlocking(udp);
}

// Both buffers go with the connection, since half a frame left over would shift the framing of the
// next one.
void Client::dropStream()
{
    closeSocket(stream);
    streamConnected = false;
    streamOut.clear();
    streamIn.clear();
}

// Only starts the connection. Until run sees the socket become writable and finds no error,
// streamConnected stays false and sendOnPath refuses path 2.
void Client::openStream()
{
    dropStream();
    stream = socket(streamAddress.ss_family, SOCK_STREAM, 0);
    if (stream < 0)
        return;
    setNonBlocking(stream);
    // TCP_NODELAY sends small frames without waiting for more data, and the small send buffer
    // limits how much can pile up in the kernel.
    const int one = 1, sendBuffer = 32768;
    setsockopt(stream, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    setsockopt(stream, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof(sendBuffer));
    if (connect(stream, reinterpret_cast<const sockaddr*>(&streamAddress), streamLength) != 0 &&
        errno != EINPROGRESS && errno != EWOULDBLOCK)
    {
        dropStream();
        return;
    }
    log("relay: no answer over UDP, trying the stream leg");
}

// A partial send leaves the rest in streamOut, and run asks poll for writability as long as
// something is there.
void Client::flushStream()
{
    while (stream >= 0 && streamConnected && !streamOut.empty())
    {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process.
        const ssize_t n = ::send(stream, streamOut.data(), streamOut.size(), MSG_NOSIGNAL);
        if (n > 0)
            streamOut.erase(streamOut.begin(), streamOut.begin() + n);
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        else
        {
            dropStream();
            return;
        }
    }
}

// The caller holds the session mutex. True on the stream means the packet was accepted into the
// queue, not that it has left.
bool Client::sendOnPath(int p, const uint8_t* packet, size_t length)
{
    if (p == 2)
    {
        // The queue takes a whole frame or nothing, which keeps the framing intact. Past 18,000
        // bytes new packets are refused instead of adding to the delay.
        if (stream < 0 || !streamConnected || streamOut.size() + 2 + length > 18000)
            return false;
        // The length goes first, low byte first: 300 is sent as 44 and 1, because 1 * 256 + 44 =
        // 300.
        streamOut.push_back(static_cast<uint8_t>(length & 0xff));
        streamOut.push_back(static_cast<uint8_t>(length >> 8));
        streamOut.insert(streamOut.end(), packet, packet + length);
        flushStream();
        return true;
    }
    if (udp < 0 || !relayResolved)
        return false;
    const ssize_t n =
        sendto(udp, packet, length, 0, reinterpret_cast<const sockaddr*>(&relayAddress), relayLength);
    return n == static_cast<ssize_t>(length);
}

const PacketKeys& Client::sendingKeys(int64_t now) const
{
    // While a renewal is unanswered, traffic stays on the old keys so that it does not depend on
    // the relay having accepted the new ones. The WELCOME sets renewDeadline to 0, which switches
    // to the new keys at once; otherwise the switch comes after 15 s.
    return now < renewDeadline && now < previousKeysUntil ? previousC2r : c2r;
}

// Always sealed with the new keys, even during a renewal when other packets still use the old
// ones, because it carries the token that came with them.
void Client::sendHello(int p, int64_t now)
{
    if (!keysSet || stopped)
        return;
    uint8_t hello[101];
    // One counter numbers HELLO, control and media packets. It advances before sealing, so a
    // failed send leaves a gap and does not reuse a number.
    const size_t length =
        buildHello(c2r, hello, credentials.token.data(), ++packetCounter, sessionNonce, connectionId);
    if (length == 0)
        return;
    if (sendOnPath(p, hello, length))
        sentBytes.fetch_add(static_cast<int64_t>(length) + 28);
}

// Takes no lock itself; callers hold the session mutex. The size check must precede the build, as
// out is a fixed buffer and a packet is 27 bytes longer than its payload.
bool Client::sendControl(uint8_t type, const uint8_t* payload, size_t length, int64_t now)
{
    if (27 + length > packet::maxControl || stopped || !keysSet)
        return false;
    uint8_t out[packet::maxControl];
    const size_t total =
        buildDataPacket(sendingKeys(now), out, connectionId, ++packetCounter, type, 0, 0, payload, length);
    if (total == 0 || !sendOnPath(path, out, total))
        return false;
    sentBytes.fetch_add(static_cast<int64_t>(total) + 28);
    return true;
}

// Callable from a thread other than the worker. The first test turns packets away without waiting
// for the mutex. Refused packets count as dropped, except after the relay has stopped the session.
bool Client::sendMedia(uint8_t type, uint8_t byte9, uint8_t byte10, const uint8_t* payload, size_t length)
{
    if (!joined.load() || 27 + length > packet::maxMedia)
    {
        droppedMedia.fetch_add(1);
        return false;
    }
    std::lock_guard lock(sessionMutex);
    if (stopped)
        return false;
    const int64_t now = nowUs();
    // In a plain join renewDeadline is 0, so media is held back until the WELCOME. In a renewal it
    // keeps flowing for up to 15 s on the old keys.
    if (joining && now >= renewDeadline)
    {
        droppedMedia.fetch_add(1);
        return false;
    }
    uint8_t out[packet::maxMedia];
    const size_t total = buildDataPacket(sendingKeys(now), out, connectionId, ++packetCounter, type, byte9,
                                         byte10, payload, length);
    if (total == 0 || !sendOnPath(path, out, total))
    {
        droppedMedia.fetch_add(1);
        return false;
    }
    sentBytes.fetch_add(static_cast<int64_t>(total) + 28);
    return true;
}

// Decides between a join and a renewal. Without keys or with a different relay address it is a
// join, with connection id and replay window reset. With the same relay, the id, the window and
// the link stay, and the old keys remain usable for 15 s.
void Client::takeOverCredentials(int64_t now)
{
    Credentials given;
    sockaddr_storage relay{}, streamAt{};
    socklen_t relayLen = 0, streamLen = 0;
    bool relayOk = false, streamOk = false;
    {
        std::lock_guard lock(configMutex);
        if (!newCredentials)
            return;
        newCredentials = false;
        given = pendingCredentials;
        relay = pendingRelay;
        relayLen = pendingRelayLength;
        relayOk = pendingRelayResolved;
        streamAt = pendingStream;
        streamLen = pendingStreamLength;
        streamOk = pendingStreamResolved;
    }
    std::lock_guard lock(sessionMutex);
    const bool relayNew = !relayResolved || !sameAddress(relay, relayAddress);
    const bool join = !keysSet || relayNew;
    if (join)
    {
        connectionId = 0;
        window.clear();
    }
    else
    {
        previousC2r = c2r;
        previousR2c = r2c;
        // Packets the relay sealed before it switched can still be under way; processPacket tries
        // the old receive keys until this moment.
        previousKeysUntil = now + 15 * sec;
    }
    credentials = given;
    c2r = derivePacketKeys(credentials.relayKey.data(), "c2r");
    r2c = derivePacketKeys(credentials.relayKey.data(), "r2c");
    keysSet = true;
    stopped = false;
    relayAddress = relay;
    relayLength = relayLen;
    relayResolved = relayOk;
    streamAddress = streamAt;
    streamLength = streamLen;
    streamResolved = streamOk;
    if (relayNew)
        closeSocket(udp);
    // The socket can be missing even with an unchanged relay: run closes it on its way out, and a
    // later configure starts here again.
    if ((relayNew || udp < 0) && relayResolved)
        openUdp();
    if (!streamResolved)
        dropStream();
    if (path == 0)
        setPath(1);
    // The relay must echo this number in its WELCOME, so an answer to an earlier HELLO cannot
    // complete this join.
    randomBytes(&sessionNonce, sizeof(sessionNonce));
    joining = true;
    joinStart = nextHello = now;
    sendHelloNow = true;
    // Zero means no renewal is running. A renewal at 100 s gets a deadline of 115 s, sends its
    // first HELLO at once and the next renewal HELLO at 100.5 s.
    renewDeadline = !join && joined.load() ? now + 15 * sec : 0;
    nextRenewalHello = now + 500 * ms;
    if (!relayResolved)
        log("relay: the relay's address could not be resolved");
    else
        log(std::string("relay: ") + (join ? "joining" : "renewing") +
            (streamResolved ? " (stream leg available)" : ""));
}

// Runs everything driven by time: the silence and ping checks first, since they can demand a
// HELLO, then HELLOs, pings and reports.
void Client::pass(int64_t now, Deferred& deferred)
{
    std::unique_lock lock(sessionMutex);
    // The request is consumed even when there is no link or a renewal is running; it then has no
    // effect and is not kept for later.
    if (rejoinRequested.exchange(false) && joined.load() && now >= renewDeadline)
    {
        sendHelloNow = true;
        rejoinQuietUntil = now + 2 * sec;
        log("relay: asked to join again");
    }
    const int64_t heard = lastHeard.load();
    // A zero time means that nothing was ever heard. Between 350 ms and 1 s of silence the relay
    // is both recently heard and silent: HELLOs go out, but the link stands.
    const bool recentlyHeard = heard != 0 && now - heard <= sec;
    const bool silent = heard == 0 || now - heard > 350 * ms;
    if (joined.load() && heard != 0 && now - heard > 3 * sec)
    {
        log("relay: nothing heard for 3 s, joining again");
        if (joined.exchange(false))
            deferred.linkDown = true;
    }
    // Covers the case where the relay's packets still arrive but our pings get no answer. The link
    // is not reported down; HELLOs start again, and sendMedia holds media back until the WELCOME.
    if (joined.load() && !joining && now >= renewDeadline)
    {
        const int64_t interval = policy.pingIntervalMs;
        // Three ping intervals, but no less than about 2 s: 500 ms gives 2 s, 1000 ms gives 3 s.
        // Counting from the WELCOME as well gives a new session time for its first pong.
        const int64_t limit = interval < 667 ? 2 * sec : 3 * interval * ms;
        if (now - std::max(welcomeTime, lastPong) > limit)
        {
            joining = true;
            nextHello = now;
            log("relay: our pings are not answered, joining again");
        }
    }
    if (stopped || !keysSet)
        return;
    const bool isJoined = joined.load();
    if (sendHelloNow || (now >= nextHello && (!isJoined || silent || joining)))
    {
        sendHelloNow = false;
        uint8_t r = 0;
        randomBytes(&r, 1);
        // The random byte spreads the repeats from 897,600 to 1,101,600 microseconds, about 0.9 to
        // 1.1 s, so clients that lost the relay together do not keep knocking in step.
        nextHello = now + (1122 + r) * 800;
        if (!recentlyHeard && heard > 0 && now - heard > 5 * sec && path != 2 && relayResolved)
        {
            // A socket that has heard nothing for this long may be stuck behind a stale mapping.
            openUdp();
            // Just over 1 s ago still counts as silent but is well below the 5 s limit. The new
            // socket thus gets about 4 s before it is replaced, not just until the next HELLO.
            lastHeard.store(now - 1'000'001);
        }
        if (streamConnected)
        {
            sendHello(2, now);
            if (now >= nextUdpProbe)
            {
                nextUdpProbe = now + 2 * sec;
                sendHello(1, now);
            }
        }
        else
            sendHello(1, now);
        // The stream is tried after 2 s without a packet, counted from the join or the last one
        // heard. HELLOs over UDP continue beside it, so UDP can still win.
        if (now - std::max(joinStart, lastHeard.load()) > 2 * sec && streamResolved && stream < 0)
            openStream();
    }
    if (now < renewDeadline && now >= nextRenewalHello)
    {
        nextRenewalHello = now + 500 * ms;
        log("relay: no welcome for the renewed session yet, sending the HELLO again");
        sendHello(path == 2 ? 2 : 1, now);
    }
    if (isJoined)
    {
        // On the stream, UDP is tried every 20 s; an accepted answer there makes processPacket
        // return to UDP.
        if (path == 2 && now >= nextUdpProbe)
        {
            nextUdpProbe = now + 20 * sec;
            sendHello(1, now);
        }
        if (now >= nextPing)
        {
            // The lower bound keeps a very small interval from the relay, such as 0, from making
            // the loop send without pause. Reports are bounded likewise.
            nextPing = now + std::max<int64_t>(50, policy.pingIntervalMs) * ms;
            std::vector<uint8_t> stamp;
            le::append<int64_t>(stamp, now);
            sendControl(packet::ping, stamp.data(), stamp.size(), now);
        }
        if (now >= nextReport)
        {
            nextReport = now + std::max<int64_t>(100, policy.reportIntervalMs) * ms;
            std::vector<RelaySourceReport> reports;
            if (hooks.sourceReports)
            {
                // The hook runs without the session mutex, so it may take its own locks. The
                // policy is read after relocking, and sendControl checks the session state again.
                lock.unlock();
                reports = hooks.sourceReports();
                lock.lock();
            }
            const auto payload = buildReport(policy.version, roundTrip.load(), reports);
            sendControl(packet::report, payload.data(), payload.size(), now);
        }
    }
}

void Client::receiveUdp(int64_t now, std::vector<std::vector<uint8_t>>& packets)
{
    uint8_t buffer[2048];
    // The limit of 256 datagrams returns control to the timers even under a flood.
    for (int i = 0; i < 256 && udp >= 0; ++i)
    {
        sockaddr_storage from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t n =
            recvfrom(udp, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0)
            return;
        if (relayResolved && sameAddress(from, relayAddress))
            packets.emplace_back(buffer, buffer + n);
    }
}

// Reads until the socket is empty, then cuts complete frames from the buffer; an unfinished frame
// waits for the next call.
void Client::readStream(std::vector<std::vector<uint8_t>>& frames)
{
    uint8_t buffer[2048];
    while (stream >= 0)
    {
        const ssize_t n = recv(stream, buffer, sizeof(buffer), 0);
        if (n > 0)
        {
            streamIn.insert(streamIn.end(), buffer, buffer + n);
            if (streamIn.size() > 65536)
            {
                dropStream();
                return;
            }
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        dropStream();
        if (path == 2)
            setPath(1);
        return;
    }
    while (streamIn.size() >= 2)
    {
        const size_t length = streamIn[0] | static_cast<size_t>(streamIn[1]) << 8;
        // With a length outside the valid range the frame borders are lost and cannot be found
        // again, so the connection is dropped.
        if (length < 27 || length > packet::maxMedia)
        {
            dropStream();
            return;
        }
        if (streamIn.size() < 2 + length)
            break;
        frames.emplace_back(streamIn.begin() + 2, streamIn.begin() + 2 + static_cast<long>(length));
        streamIn.erase(streamIn.begin(), streamIn.begin() + 2 + static_cast<long>(length));
    }
}

// Opens the packet, checks its number, follows the path it came by and then acts on its type.
// Nothing before the successful opening changes the session, so forged data cannot move the path
// or refresh lastHeard.
void Client::processPacket(std::vector<uint8_t>& bytes, int arrivalPath, int64_t now, Deferred& deferred)
{
    std::lock_guard lock(sessionMutex);
    DataPacket opened;
    bool current = false;
    // Opening works in place, so the attempt with the previous keys gets an untouched copy. The
    // swap afterwards moves buffers without copying, so opened.payload stays valid and then points
    // into bytes.
    std::vector<uint8_t> original = bytes;
    if (keysSet && parseDataPacket(r2c, bytes.data(), bytes.size(), opened))
        current = true;
    else if (now < previousKeysUntil &&
             parseDataPacket(previousR2c, original.data(), original.size(), opened))
        bytes.swap(original);
    else
        return;
    const uint32_t packetConnection = get<uint32_t>(bytes.data());
    const bool nonceEchoed =
        opened.type == packet::welcome && opened.length >= 8 && get<uint64_t>(opened.payload) == sessionNonce;
    if (!window.accept(opened.number))
    {
        const int64_t heard = lastHeard.load();
        // On a healthy link a refused number is simply dropped. While joining, after about 1 s of
        // silence or within 2 s of a requested rejoin, the relay may have begun counting anew, so
        // a WELCOME with our nonce gets a further look.
        if (joined.load() && !joining && now >= rejoinQuietUntil && heard != 0 && now - heard <= 1'000'001)
            return;
        if (!nonceEchoed)
            return;
        // The relay restarted its numbering: its WELCOME to this very session starts a new window.
        window.clear();
        window.accept(opened.number);
    }
    lastHeard.store(now);
    if (current && opened.type != packet::welcome && packetConnection != 0 &&
        packetConnection != connectionId && !stopped)
    {
        connectionId = packetConnection;
        log("relay: connection id taken from the relay's traffic");
    }
    receivedBytes.fetch_add(static_cast<int64_t>(bytes.size()) + 28);
    // UDP packets are handled before the stream frames of the same turn and may already have
    // closed the stream. Such a frame must not set the path to a socket that is gone.
    if (arrivalPath == 2 && stream < 0)
        return;
    if (arrivalPath == 1 && stream >= 0)
        dropStream();
    if (arrivalPath != path)
        setPath(arrivalPath);

    const uint8_t* p = opened.payload;
    const size_t n = opened.length;
    switch (opened.type)
    {
        case packet::welcome:
            // The first 8 bytes are the echoed nonce, byte 8 is the member, the policy version
            // starts at 18 and the policy entries at 22, hence the minimum length.
            if (n >= 22 && nonceEchoed)
            {
                connectionId = packetConnection;
                member.store(p[8]);
                policy.version = get<uint32_t>(p + 18);
                applyPolicyEntries(policy, p + 22, n - 22);
                log("relay: welcome, member " + std::to_string(p[8]) + " of " + std::to_string(p[9]) +
                    (arrivalPath == 2 ? " (stream leg)" : ""));
                deferred.policyChanged = true;
                deferred.policy = policy;
                joining = false;
                renewDeadline = 0;
                welcomeTime = lastPong = now;
                // Reports the link only when it was down, so a renewal or repeated WELCOME does
                // not announce it twice.
                if (!joined.exchange(true))
                    deferred.linkUp = true;
            }
            break;
        case packet::pong:
            lastPong = now;
            if (n >= 8)
            {
                const int64_t d = now - get<int64_t>(p);
                if (d >= 0 && d < 5 * sec)
                {
                    const double old = roundTrip.load();
                    // Each sample moves the average a quarter of the way: 40,000 followed by
                    // 60,000 gives 45,000. The first one is taken as it is.
                    roundTrip.store(old <= 0.0 ? static_cast<double>(d) : old + (d - old) / 4.0);
                }
            }
            break;
        case packet::relayPing:
            if (n >= 8)
                sendControl(packet::relayPong, p, 8, now);
            break;
        case packet::policy:
            if (n >= 4)
            {
                policy.version = get<uint32_t>(p);
                applyPolicyEntries(policy, p + 4, n - 4);
                deferred.policyChanged = true;
                deferred.policy = policy;
            }
            break;
        case packet::close:
            if (n >= 1)
            {
                const uint8_t code = p[0];
                // Codes 2 to 5 and 7 silence the client until new credentials arrive, and 3 alone
                // of these keeps the connection id. Code 8 leaves the link up. After others, such
                // as 1, the link is down but pass keeps sending HELLOs.
                if (code == 7 || (code >= 2 && code <= 5))
                {
                    stopped = true;
                    if (code != 3)
                        connectionId = 0;
                }
                if (code != 8 && joined.exchange(false))
                    deferred.linkDown = true;
                deferred.closeCodes.push_back(code);
            }
            break;
        case packet::memberMap:
            if (n >= 1)
                deferred.memberMaps.push_back(readMemberMap(p, n));
            break;
        case packet::mediaAll:
        case packet::mediaTo:
            deferred.media.push_back(
                {opened.type, opened.byte9, opened.byte10, std::vector<uint8_t>(p, p + n)});
            break;
        default:
            break;
    }
}

// Runs on the worker thread without the session mutex, so hooks may call sendMedia. The policy
// comes before link up, and link up before media, so a receiver is prepared when the first payload
// arrives.
void Client::deliver(Deferred& d)
{
    if (d.policyChanged && hooks.onPolicy)
        hooks.onPolicy(d.policy);
    if (d.linkUp && hooks.onLinkUp)
        hooks.onLinkUp(true);
    for (const auto& map : d.memberMaps)
        if (hooks.onMemberMap)
            hooks.onMemberMap(map);
    for (const auto& m : d.media)
        if (hooks.onMedia)
            hooks.onMedia(m.type, m.byte9, m.byte10, m.payload.data(), m.payload.size());
    if (d.linkDown && hooks.onLinkUp)
        hooks.onLinkUp(false);
    for (const uint8_t code : d.closeCodes)
        if (hooks.onClose)
            hooks.onClose(code);
    // run uses the same object twice per turn; without the reset the first events would be
    // delivered again.
    d = Deferred{};
}

void Client::run()
{
    while (running.load())
    {
        int64_t now = nowUs();
        takeOverCredentials(now);
        Deferred deferred;
        pass(now, deferred);
        deliver(deferred);

        int64_t deadline = now + sec;
        pollfd fds[3];
        int count = 0;
        {
            // These conditions mirror the ones in pass. A timer added there needs its deadline
            // here too, or it may fire up to a second late.
            std::lock_guard lock(sessionMutex);
            if (!stopped && keysSet)
            {
                const int64_t heard = lastHeard.load();
                const bool silent = heard == 0 || now - heard > 350 * ms;
                const bool isJoined = joined.load();
                if (!isJoined || silent || joining)
                    deadline = std::min(deadline, nextHello);
                if (now < renewDeadline)
                    deadline = std::min(deadline, nextRenewalHello);
                if (isJoined)
                {
                    deadline = std::min({deadline, nextPing, nextReport});
                    if (path == 2)
                        deadline = std::min(deadline, nextUdpProbe);
                    // Wakes just after the relay starts to count as silent, which takes more than
                    // 350 ms.
                    if (heard != 0 && now - heard <= sec)
                        deadline = std::min(deadline, heard + 351 * ms);
                }
            }
            fds[count++] = {wakeReceive, POLLIN, 0};
            if (udp >= 0)
                fds[count++] = {udp, POLLIN, 0};
            // Writability is asked for only while connecting or with bytes queued, since an idle
            // connected socket is nearly always writable and poll would return at once.
            if (stream >= 0)
                fds[count++] = {
                    stream,
                    static_cast<short>(POLLIN | (!streamConnected || !streamOut.empty() ? POLLOUT : 0)), 0};
        }
        const int64_t waitUs = std::clamp<int64_t>(deadline - now, 0, sec);
        // Rounds up to whole milliseconds: 300 microseconds become 1 ms. Rounding down would give
        // 0 and spin until the deadline.
        poll(fds, static_cast<nfds_t>(count), static_cast<int>((waitUs + 999) / 1000));
        uint8_t drain[64];
        while (recv(wakeReceive, drain, sizeof(drain), 0) > 0)
        {
        }
        if (!running.load())
            break;

        now = nowUs();
        std::vector<std::vector<uint8_t>> udpPackets, streamFrames;
        {
            std::lock_guard lock(sessionMutex);
            receiveUdp(now, udpPackets);
            // The mutex was free during poll, and sendMedia may have dropped the stream meanwhile,
            // so the polled descriptor is compared with the current one.
            for (int i = 1; i < count; ++i)
                if (fds[i].fd == stream && stream >= 0)
                {
                    if (!streamConnected && (fds[i].revents & (POLLOUT | POLLERR | POLLHUP)) != 0)
                    {
                        int error = 0;
                        socklen_t length = sizeof(error);
                        // A finished non-blocking connect shows as writable whether it worked or
                        // not; SO_ERROR tells which.
                        getsockopt(stream, SOL_SOCKET, SO_ERROR, &error, &length);
                        if (error != 0)
                            dropStream();
                        else
                        {
                            streamConnected = true;
                            // Makes the HELLO due at once, so the next pass can send it over the
                            // new stream without waiting for the usual interval.
                            if (streamIn.empty() && path != 2)
                                nextHello = 0;
                        }
                    }
                    if (stream >= 0 && streamConnected)
                    {
                        flushStream();
                        if ((fds[i].revents & (POLLIN | POLLERR | POLLHUP)) != 0)
                            readStream(streamFrames);
                    }
                }
        }
        for (auto& packet : udpPackets)
            processPacket(packet, 1, now, deferred);
        for (auto& frame : streamFrames)
            processPacket(frame, 2, now, deferred);
        deliver(deferred);
    }
    std::lock_guard lock(sessionMutex);
    // The goodbye needs the socket and must go out before the closing below. No hook is called, so
    // a stop by the owner is not reported as link down.
    if (joined.exchange(false))
        sendControl(packet::bye, nullptr, 0, nowUs());
    closeSocket(udp);
    dropStream();
}

} // namespace norvex::veyra::relay
