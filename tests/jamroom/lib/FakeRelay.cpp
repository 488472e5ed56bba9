#include "FakeRelay.h"

#include "remotehelp/lib/LittleEndian.h"
#include "jamroom/lib/relay/RelayClient.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

using namespace norvex::veyra;
using Clock = std::chrono::steady_clock;

namespace
{

void nonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

uint16_t boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

int bound(int type)
{
    const int fd = socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    nonBlocking(fd);
    return fd;
}

} // namespace

FakeRelay::FakeRelay(const std::array<uint8_t, 32>& relayKey, const std::array<uint8_t, 61>& t) : token(t)
{
    keys.push_back(relayKey);
    udp = bound(SOCK_DGRAM);
    listener = bound(SOCK_STREAM);
    listen(listener, 4);
    udpPort = boundPort(udp);
    tcpPort = boundPort(listener);
    thread = std::thread([this] { loop(); });
}

FakeRelay::~FakeRelay()
{
    running.store(false);
    thread.join();
    for (int fd : {udp, listener, streamClient})
        if (fd >= 0)
            close(fd);
}

std::string FakeRelay::udpAddress() const
{
    return "127.0.0.1:" + std::to_string(udpPort);
}

std::string FakeRelay::streamAddress() const
{
    return "127.0.0.1:" + std::to_string(tcpPort);
}

void FakeRelay::addKey(const std::array<uint8_t, 32>& relayKey)
{
    std::lock_guard lock(mutex);
    keys.push_back(relayKey);
}

void FakeRelay::setFaults(const Faults& f)
{
    std::lock_guard lock(mutex);
    faults = f;
    random.seed(f.seed);
}

void FakeRelay::setMember(uint8_t index, uint8_t count, std::vector<uint8_t> entries)
{
    std::lock_guard lock(mutex);
    memberIndex = index;
    memberCount = count;
    policyEntries = std::move(entries);
}

void FakeRelay::setPolicy(std::vector<uint8_t> entries)
{
    std::lock_guard lock(mutex);
    policyEntries = std::move(entries);
}

bool FakeRelay::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit,
                            [&]
                            {
                                lock.unlock();
                                const bool holds = condition();
                                lock.lock();
                                return holds;
                            });
}

std::vector<FakeRelay::Received> FakeRelay::received() const
{
    std::lock_guard lock(mutex);
    return receivedPackets;
}

std::vector<FakeRelay::Received> FakeRelay::receivedFrom(size_t first) const
{
    std::lock_guard lock(mutex);
    if (first >= receivedPackets.size())
        return {};
    return {receivedPackets.begin() + static_cast<std::ptrdiff_t>(first), receivedPackets.end()};
}

size_t FakeRelay::pending() const
{
    std::lock_guard lock(mutex);
    return delayed.size();
}

std::vector<FakeRelay::TraceEntry> FakeRelay::trace() const
{
    std::lock_guard lock(mutex);
    return traceEntries;
}

size_t FakeRelay::count(uint8_t type) const
{
    std::lock_guard lock(mutex);
    size_t n = 0;
    for (const auto& r : receivedPackets)
        n += r.type == type ? 1 : 0;
    return n;
}

std::vector<uint8_t> FakeRelay::seal(uint8_t type, uint8_t byte9, const std::vector<uint8_t>& payload)
{
    const auto sendKeys = relay::derivePacketKeys(keys[activeKey].data(), "r2c");
    std::vector<uint8_t> out(27 + payload.size());
    relay::buildDataPacket(sendKeys, out.data(), connectionId, ++counter, type, byte9, 0, payload.data(),
                           payload.size());
    return out;
}

void FakeRelay::transmit(const std::vector<uint8_t>& bytes, bool overStream)
{
    if (overStream)
    {
        if (streamClient < 0)
            return;
        std::vector<uint8_t> framed = {static_cast<uint8_t>(bytes.size() & 0xff),
                                       static_cast<uint8_t>(bytes.size() >> 8)};
        framed.insert(framed.end(), bytes.begin(), bytes.end());
        [[maybe_unused]] auto n = ::send(streamClient, framed.data(), framed.size(), MSG_NOSIGNAL);
        return;
    }
    if (clientLength > 0)
        sendto(udp, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&clientAddress),
               clientLength);
}

void FakeRelay::enqueue(std::vector<uint8_t> bytes, uint8_t type, uint32_t number)
{
    // Only media meets the faults, so the trace depends on the seed and the media alone, not on when
    // the pings happened to come: the same run gives the same trace.
    const bool media = type == relay::packet::mediaAll || type == relay::packet::mediaTo;
    if (!media)
    {
        delayed.emplace(Clock::now(), Delayed{std::move(bytes), clientOverStream});
        return;
    }
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    TraceEntry entry;
    entry.number = number;
    entry.type = type;
    entry.lost = unit(random) < faults.lossRate;
    entry.duplicated = unit(random) < faults.duplicateRate;
    entry.delayMs = unit(random) * faults.jitterMs;
    traceEntries.push_back(entry);
    auto at = Clock::now() + std::chrono::microseconds(static_cast<int64_t>(entry.delayMs * 1000.0));
    // The jitter reorders packets by a few places at a stream's pace; a pause of this thread that left
    // a long run of them to be handled at one moment would let it reorder them past any replay window.
    // Lost packets keep their place in the count, as they do in the packets' numbers.
    auto& slot = mediaSendTimes[mediaScheduled++ % mediaOrderSpan];
    mediaFloor = std::max(mediaFloor, slot);
    at = std::max(at, mediaFloor);
    slot = at;
    if (entry.lost)
        return;
    if (entry.duplicated)
        delayed.emplace(at + std::chrono::milliseconds(1), Delayed{bytes, clientOverStream});
    delayed.emplace(at, Delayed{std::move(bytes), clientOverStream});
}

std::vector<uint8_t> FakeRelay::send(uint8_t type, uint8_t byte9, const std::vector<uint8_t>& payload)
{
    std::lock_guard lock(mutex);
    auto sealed = seal(type, byte9, payload);
    enqueue(sealed, type, counter.load());
    return sealed;
}

void FakeRelay::replay(const std::vector<uint8_t>& sealed)
{
    std::lock_guard lock(mutex);
    delayed.emplace(Clock::now(), Delayed{sealed, clientOverStream});
}

void FakeRelay::sendFromStranger(uint8_t type, const std::vector<uint8_t>& payload)
{
    std::lock_guard lock(mutex);
    const auto sealed = seal(type, 0, payload);
    const int stranger = bound(SOCK_DGRAM);
    sendto(stranger, sealed.data(), sealed.size(), 0, reinterpret_cast<const sockaddr*>(&clientAddress),
           clientLength);
    close(stranger);
}

void FakeRelay::welcome(uint64_t echoNonce, bool queued)
{
    std::vector<uint8_t> payload;
    le::append<uint64_t>(payload, echoNonce);
    payload.push_back(memberIndex);
    payload.push_back(memberCount);
    payload.insert(payload.end(), 8, 0);
    le::append<uint32_t>(payload, 7u);
    payload.insert(payload.end(), policyEntries.begin(), policyEntries.end());
    // The answer to a HELLO is never held back by the faults: the trace is about the media that follows.
    // One the test sends takes its place behind what the test sent before.
    if (queued)
        enqueue(seal(relay::packet::welcome, 0, payload), relay::packet::welcome, counter.load());
    else
        transmit(seal(relay::packet::welcome, 0, payload), clientOverStream);
}

void FakeRelay::sendWelcomeWithNonce(uint64_t echoNonce)
{
    std::lock_guard lock(mutex);
    welcome(echoNonce, true);
}

void FakeRelay::handle(std::vector<uint8_t> bytes, bool overStream)
{
    // Data packets first, under each key the client may use; a HELLO has its own layout.
    for (size_t k = 0; k < keys.size(); ++k)
    {
        const auto openKeys = relay::derivePacketKeys(keys[k].data(), "c2r");
        std::vector<uint8_t> copy = bytes;
        relay::DataPacket opened;
        if (copy.size() >= 27 && relay::parseDataPacket(openKeys, copy.data(), copy.size(), opened))
        {
            Received r;
            r.type = opened.type;
            r.byte9 = opened.byte9;
            r.byte10 = opened.byte10;
            r.payload.assign(opened.payload, opened.payload + opened.length);
            r.overStream = overStream;
            r.length = copy.size();
            r.connectionId = copy[0] | copy[1] << 8 | copy[2] << 16 | static_cast<uint32_t>(copy[3]) << 24;
            receivedPackets.push_back(r);
            if (opened.type == relay::packet::ping && answerPings.load() && r.payload.size() >= 8)
                enqueue(seal(relay::packet::pong, 0, r.payload), relay::packet::pong, counter.load());
            if ((opened.type == relay::packet::mediaAll || opened.type == relay::packet::mediaTo) &&
                echoMedia.load())
                enqueue(seal(relay::packet::mediaAll, echoMember.load(), r.payload), relay::packet::mediaAll,
                        counter.load());
            return;
        }
        copy = bytes;
        uint32_t number = 0;
        if (copy.size() == 101 && relay::openPacket(openKeys, copy.data(), copy.size(), 65, number) &&
            copy[69] == 1)
        {
            if (std::memcmp(copy.data() + 4, token.data(), token.size()) != 0)
            {
                badToken.store(true);
                return;
            }
            activeKey = k;
            uint64_t hello = 0;
            for (int i = 0; i < 8; ++i)
                hello |= static_cast<uint64_t>(copy[72 + i]) << (8 * i);
            nonce.store(hello);
            Received r;
            r.type = relay::packet::hello;
            r.overStream = overStream;
            r.length = copy.size();
            receivedPackets.push_back(r);
            if (overStream)
                ++streamHellos;
            clientOverStream = overStream;
            if (sendWelcome.load())
                welcome(hello, false);
            return;
        }
    }
}

void FakeRelay::addRoomMember(const RoomMember& member)
{
    std::lock_guard lock(mutex);
    RoomSession session;
    session.member = member;
    session.c2r = relay::derivePacketKeys(member.key.data(), "c2r");
    session.r2c = relay::derivePacketKeys(member.key.data(), "r2c");
    session.connectionId = 0x5EA70000u + member.index;
    room.push_back(session);
}

void FakeRelay::sendToMember(RoomSession& session, uint8_t type, uint8_t byte9,
                             const std::vector<uint8_t>& payload)
{
    if (session.addressLength == 0)
        return;
    std::vector<uint8_t> out(27 + payload.size());
    relay::buildDataPacket(session.r2c, out.data(), session.connectionId, ++session.counter, type, byte9, 0,
                           payload.data(), payload.size());
    sendto(udp, out.data(), out.size(), 0, reinterpret_cast<const sockaddr*>(&session.address),
           session.addressLength);
}

void FakeRelay::sendMemberMap()
{
    std::vector<uint8_t> map = {0};
    for (const RoomSession& session : room)
        if (session.joined)
        {
            ++map[0];
            map.push_back(session.member.index);
            le::append<uint32_t>(map, session.member.tag);
        }
    for (RoomSession& session : room)
        if (session.joined)
            sendToMember(session, relay::packet::memberMap, 0, map);
}

void FakeRelay::handleRoom(std::vector<uint8_t> bytes, const sockaddr_storage& from, socklen_t fromLength)
{
    if (bytes.size() == 101)
    {
        for (RoomSession& session : room)
        {
            uint32_t number = 0;
            std::vector<uint8_t> copy = bytes;
            if (std::memcmp(copy.data() + 4, session.member.token.data(), session.member.token.size()) != 0 ||
                !relay::openPacket(session.c2r, copy.data(), copy.size(), 65, number) || copy[69] != 1)
                continue;
            uint64_t hello = 0;
            for (int i = 0; i < 8; ++i)
                hello |= static_cast<uint64_t>(copy[72 + i]) << (8 * i);
            session.address = from;
            session.addressLength = fromLength;
            session.joined = true;
            Received r;
            r.type = relay::packet::hello;
            r.length = copy.size();
            r.connectionId = session.connectionId;
            receivedPackets.push_back(r);
            std::vector<uint8_t> payload;
            le::append<uint64_t>(payload, hello);
            payload.push_back(session.member.index);
            payload.push_back(static_cast<uint8_t>(room.size()));
            payload.insert(payload.end(), 8, 0);
            le::append<uint32_t>(payload, 7u);
            payload.insert(payload.end(), policyEntries.begin(), policyEntries.end());
            sendToMember(session, relay::packet::welcome, 0, payload);
            sendMemberMap();
            return;
        }
        badToken.store(true);
        return;
    }
    if (bytes.size() < 27)
        return;
    const uint32_t connection = le::get<uint32_t>(bytes.data());
    for (RoomSession& sender : room)
    {
        relay::DataPacket opened;
        if (sender.connectionId != connection ||
            !relay::parseDataPacket(sender.c2r, bytes.data(), bytes.size(), opened))
            continue;
        Received r;
        r.type = opened.type;
        r.byte9 = opened.byte9;
        r.byte10 = opened.byte10;
        r.payload.assign(opened.payload, opened.payload + opened.length);
        r.length = bytes.size();
        r.connectionId = connection;
        receivedPackets.push_back(r);
        if (opened.type == relay::packet::ping && answerPings.load() && r.payload.size() >= 8)
            sendToMember(sender, relay::packet::pong, 0, r.payload);
        const bool toAll = opened.type == relay::packet::mediaAll;
        if (toAll || opened.type == relay::packet::mediaTo)
            for (RoomSession& target : room)
                if (&target != &sender && target.joined && (toAll || target.member.index == opened.byte9))
                {
                    sendToMember(target, opened.type, sender.member.index, r.payload);
                    ++forwardedMedia;
                }
        return;
    }
}

void FakeRelay::loop()
{
    while (running.load())
    {
        pollfd fds[3] = {{udp, POLLIN, 0}, {listener, POLLIN, 0}, {streamClient, POLLIN, 0}};
        poll(fds, streamClient >= 0 ? 3 : 2, 1);
        std::vector<std::pair<std::vector<uint8_t>, bool>> incoming;
        uint8_t buffer[2048];
        sockaddr_storage from{};
        socklen_t fromLength = sizeof(from);
        ssize_t n;
        bool roomHeard = false;
        while ((n = recvfrom(udp, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from),
                             &fromLength)) > 0)
        {
            std::lock_guard lock(mutex);
            if (!room.empty())
            {
                handleRoom(std::vector<uint8_t>(buffer, buffer + n), from, fromLength);
                roomHeard = true;
            }
            else if (!ignoreUdp.load())
            {
                clientAddress = from;
                clientLength = fromLength;
                incoming.emplace_back(std::vector<uint8_t>(buffer, buffer + n), false);
            }
            fromLength = sizeof(from);
        }
        const int accepted = accept(listener, nullptr, nullptr);
        if (accepted >= 0)
        {
            if (streamClient >= 0)
                close(streamClient);
            nonBlocking(accepted);
            streamClient = accepted;
            streamIn.clear();
        }
        while (streamClient >= 0 && (n = recv(streamClient, buffer, sizeof(buffer), 0)) > 0)
            streamIn.insert(streamIn.end(), buffer, buffer + n);
        while (streamIn.size() >= 2)
        {
            const size_t length = streamIn[0] | static_cast<size_t>(streamIn[1]) << 8;
            if (streamIn.size() < 2 + length)
                break;
            incoming.emplace_back(
                std::vector<uint8_t>(streamIn.begin() + 2, streamIn.begin() + 2 + static_cast<long>(length)),
                true);
            streamIn.erase(streamIn.begin(), streamIn.begin() + 2 + static_cast<long>(length));
        }
        {
            std::lock_guard lock(mutex);
            for (auto& [bytes, overStream] : incoming)
                handle(std::move(bytes), overStream);
            const auto now = Clock::now();
            while (!delayed.empty() && delayed.begin()->first <= now)
            {
                transmit(delayed.begin()->second.bytes, delayed.begin()->second.overStream);
                delayed.erase(delayed.begin());
            }
        }
        if (!incoming.empty() || roomHeard)
            changed.notify_all();
    }
}
