#pragma once

#include "jamroom/lib/relay/PacketProtection.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <sys/socket.h>
#include <string>
#include <thread>
#include <vector>

/** A relay of the tests' own on 127.0.0.1: UDP and the TCP stream leg, the relay's side of the sealed
    protocol, and what it sends to the client lost, duplicated, delayed and reordered by a seeded trace,
    so a run can be replayed. */
class FakeRelay
{
public:
    struct Faults
    {
        double lossRate = 0.0;
        double duplicateRate = 0.0;
        /** Each packet to the client waits a uniform 0..jitter ms, which reorders them. */
        double jitterMs = 0.0;
        uint32_t seed = 1;
    };

    /** One packet the relay meant for the client and what became of it. */
    struct TraceEntry
    {
        uint32_t number = 0;
        uint8_t type = 0;
        bool lost = false, duplicated = false;
        double delayMs = 0.0;
    };

    /** A packet the relay opened from the client. */
    struct Received
    {
        uint8_t type = 0;
        uint8_t byte9 = 0, byte10 = 0;
        std::vector<uint8_t> payload;
        bool overStream = false;
        size_t length = 0;
        uint32_t connectionId = 0;
    };

    /** One member of a room the relay carries, known by the token and key of its own credentials. */
    struct RoomMember
    {
        std::array<uint8_t, 61> token{};
        std::array<uint8_t, 32> key{};
        uint8_t index = 0;
        uint32_t tag = 0;
    };

    FakeRelay(const std::array<uint8_t, 32>& relayKey, const std::array<uint8_t, 61>& token);
    ~FakeRelay();

    std::string udpAddress() const;
    std::string streamAddress() const;

    /** A further key the client may seal with after a renewal. */
    void addKey(const std::array<uint8_t, 32>& relayKey);
    void setFaults(const Faults& faults);
    /** While set, every UDP datagram from the client is ignored. */
    void setIgnoreUdp(bool ignore) { ignoreUdp.store(ignore); }
    void setAnswerPings(bool answer) { answerPings.store(answer); }
    /** While set, HELLOs get no WELCOME. */
    void setWelcome(bool welcome) { sendWelcome.store(welcome); }
    /** Echo every media packet back to the client as MEDIA_ALL from this member index. */
    void setEchoMedia(bool echo, uint8_t fromMember = 5)
    {
        echoMedia.store(echo);
        echoMember.store(fromMember);
    }
    void setMember(uint8_t index, uint8_t count, std::vector<uint8_t> policyEntries = {});
    /** The policy entries (type, length, value) every WELCOME carries from now on, a room member's too. */
    void setPolicy(std::vector<uint8_t> policyEntries);
    /** Carries a room from now on, as the real relay does: each member's HELLO is welcomed with its own
        index, every join sends the member map to everyone joined, and media from one member goes on to
        the others (MEDIA_ALL to all, MEDIA_TO to the index it names), marked with the sender's index.
        Room members speak UDP only. */
    void addRoomMember(const RoomMember& member);
    /** Media packets passed from one room member to another. */
    size_t forwarded() const { return forwardedMedia.load(); }

    /** Sends one data packet to the client on its last path; the sealed bytes are returned for replays. */
    std::vector<uint8_t> send(uint8_t type, uint8_t byte9, const std::vector<uint8_t>& payload);
    /** Sends a WELCOME echoing the given nonce. */
    void sendWelcomeWithNonce(uint64_t nonce);
    /** Sends the bytes again, as a replaying attacker would. */
    void replay(const std::vector<uint8_t>& sealed);
    /** Sends a datagram of a packet sealed for the client, from another socket of this host. */
    void sendFromStranger(uint8_t type, const std::vector<uint8_t>& payload);
    /** Numbers the relay's packets from 1 again. */
    void restartNumbering() { counter.store(0); }

    std::vector<Received> received() const;
    /** The packets from the first-th on, for a test that carries them on as they come. */
    std::vector<Received> receivedFrom(size_t first) const;
    /** Packets still held back by the delay of the faults. */
    size_t pending() const;
    std::vector<TraceEntry> trace() const;
    size_t count(uint8_t type) const;
    uint64_t lastNonce() const { return nonce.load(); }
    size_t hellosOverStream() const { return streamHellos.load(); }
    bool badTokenSeen() const { return badToken.load(); }

    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(20000));

private:
    struct Delayed
    {
        std::vector<uint8_t> bytes;
        bool overStream;
    };

    /** A room member's session: where it sends from and the keys and numbers of its packets. */
    struct RoomSession
    {
        RoomMember member;
        norvex::veyra::relay::PacketKeys c2r, r2c;
        uint32_t connectionId = 0;
        uint32_t counter = 0;
        bool joined = false;
        sockaddr_storage address{};
        socklen_t addressLength = 0;
    };

    void loop();
    void handle(std::vector<uint8_t> bytes, bool overStream);
    void handleRoom(std::vector<uint8_t> bytes, const sockaddr_storage& from, socklen_t fromLength);
    void sendToMember(RoomSession& session, uint8_t type, uint8_t byte9, const std::vector<uint8_t>& payload);
    void sendMemberMap();
    void transmit(const std::vector<uint8_t>& bytes, bool overStream);
    std::vector<uint8_t> seal(uint8_t type, uint8_t byte9, const std::vector<uint8_t>& payload);
    void enqueue(std::vector<uint8_t> bytes, uint8_t type, uint32_t number);
    void welcome(uint64_t echoNonce, bool queued);

    std::array<uint8_t, 61> token;
    std::vector<std::array<uint8_t, 32>> keys;
    size_t activeKey = 0;
    int udp = -1, listener = -1, streamClient = -1;
    std::vector<uint8_t> streamIn;
    uint16_t udpPort = 0, tcpPort = 0;
    sockaddr_storage clientAddress{};
    socklen_t clientLength = 0;
    bool clientOverStream = false;
    std::atomic<bool> running{true}, ignoreUdp{false}, answerPings{true}, sendWelcome{true}, echoMedia{false};
    std::atomic<uint8_t> echoMember{5};
    std::atomic<uint32_t> counter{0};
    std::atomic<uint64_t> nonce{0};
    std::atomic<size_t> streamHellos{0};
    std::atomic<bool> badToken{false};
    uint8_t memberIndex = 3, memberCount = 4;
    std::vector<uint8_t> policyEntries;
    uint32_t connectionId = 0xC0FFEE01;

    Faults faults;
    std::mt19937 random{1};
    std::multimap<std::chrono::steady_clock::time_point, Delayed> delayed;
    /** When the last media packets go out, by their order modulo the ring, and the latest of those
        older than the ring: no packet goes out before one sent that many packets ahead of it. */
    static constexpr size_t mediaOrderSpan = 32;
    std::array<std::chrono::steady_clock::time_point, mediaOrderSpan> mediaSendTimes{};
    std::chrono::steady_clock::time_point mediaFloor{};
    size_t mediaScheduled = 0;
    std::vector<TraceEntry> traceEntries;
    std::vector<Received> receivedPackets;
    std::vector<RoomSession> room;
    std::atomic<size_t> forwardedMedia{0};

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::thread thread;
};
