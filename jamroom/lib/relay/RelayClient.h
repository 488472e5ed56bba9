#pragma once

#include "jamroom/lib/relay/PacketProtection.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <utility>
#include <vector>

namespace norvex::veyra
{

/** One remote member's receive statistics as the relay hears them in a REPORT. */
struct RelaySourceReport
{
    uint8_t member = 0;
    uint16_t lossPermille = 0;
    uint32_t jitterUs = 0;
    uint16_t maxGapMs = 0;
    uint16_t delayMs = 0;
    uint16_t lost = 0;
};

namespace relay
{

/** The relay packet types. */
namespace packet
{
constexpr uint8_t hello = 1, welcome = 2, ping = 3, pong = 4, relayPing = 5, relayPong = 6, report = 7,
                  policy = 8, bye = 9, close = 10, memberMap = 11, mediaAll = 16, mediaTo = 17;
constexpr size_t maxMedia = 1464, maxControl = 512;
} // namespace packet

/** What the room transport hands over from the service: where the relay is and the session's secret. */
struct Credentials
{
    std::string relayAddress;
    std::string streamAddress;
    std::array<uint8_t, 61> token{};
    std::array<uint8_t, 32> relayKey{};
    int64_t expiry = 0;
};

/** The relay's settings; the client itself reads only the version and the two intervals. */
struct Policy
{
    uint32_t version = 0;
    int32_t bitrateCapKbps = 0, frameUs = 0;
    int32_t redundancy = -1;
    int32_t playoutTargetMs = 0;
    std::array<int32_t, 16> memberPlayoutMs{};
    int32_t relayValue5 = 80;
    int32_t pingIntervalMs = 250, reportIntervalMs = 500;
    int32_t relayValue8 = 30;
    int32_t reasonCode = 0, reasonMember = 255;
};

/** The session's callbacks, all called on the session thread; an empty one is not called. */
struct Hooks
{
    std::function<void(uint8_t type, uint8_t byte9, uint8_t byte10, const uint8_t* payload, size_t length)>
        onMedia;
    std::function<void(const std::vector<std::pair<uint8_t, uint32_t>>&)> onMemberMap;
    std::function<void(const Policy&)> onPolicy;
    std::function<void(uint8_t code)> onClose;
    std::function<void(bool up)> onLinkUp;
    std::function<std::vector<RelaySourceReport>()> sourceReports;
    std::function<void(const std::string&)> log;
};

/** The entries of a MEMBER_MAP payload ([count], then count times [member][tag, 4 bytes]), as many as
    fit in the payload: (member index, peer tag) in their order. Thread: any. */
std::vector<std::pair<uint8_t, uint32_t>> readMemberMap(const uint8_t* payload, size_t length);

/** Applies a sequence of policy entries [type][length][value]. Thread: any. */
void applyPolicyEntries(Policy& policy, const uint8_t* entries, size_t length);

/** The REPORT payload for the reports (at most the first 16). Thread: any. */
std::vector<uint8_t> buildReport(uint32_t policyVersion, double roundTripUs,
                                 const std::vector<RelaySourceReport>& reports);

/** An address text host:port (an IPv6 host may stand in brackets) resolved for the socket type. */
bool resolveAddress(const std::string& text, int socketType, sockaddr_storage& address, socklen_t& length);

/** The member's session with the relay: joins over UDP, falls back to a TCP stream leg, renews its keys
    and exchanges sealed media and control packets. Runs on its own thread once configured. */
class Client
{
public:
    explicit Client(Hooks hooks);
    ~Client();

    /** Takes new credentials (a new relay starts a fresh join, the same relay a renewal). Thread: any. */
    void configure(const Credentials& credentials);
    /** Ends the session: a joined session says BYE first. Thread: any but the session thread. */
    void stop();
    /** Sends a MEDIA_ALL or MEDIA_TO packet; false when it was not sent. Thread: any. */
    bool sendMedia(uint8_t type, uint8_t byte9, uint8_t byte10, const uint8_t* payload, size_t length);
    /** Asks for a new HELLO, as when the member map did not arrive. Thread: any. */
    void requestRejoin();

    bool isJoined() const noexcept { return joined.load(); }
    int memberIndex() const noexcept { return member.load(); }
    /** 0 none, 1 UDP, 2 the stream leg. */
    int currentPath() const noexcept { return pathMirror.load(); }
    double roundTripUs() const noexcept { return roundTrip.load(); }
    int64_t lastHeardUs() const noexcept { return lastHeard.load(); }
    int64_t bytesSent() const noexcept { return sentBytes.load(); }
    int64_t bytesReceived() const noexcept { return receivedBytes.load(); }
    int64_t droppedMediaSends() const noexcept { return droppedMedia.load(); }

    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

private:
    struct Deferred;

    void run();
    void wake();
    void takeOverCredentials(int64_t now);
    void pass(int64_t now, Deferred& deferred);
    void sendHello(int path, int64_t now);
    bool sendControl(uint8_t type, const uint8_t* payload, size_t length, int64_t now);
    bool sendOnPath(int path, const uint8_t* packet, size_t length);
    const PacketKeys& sendingKeys(int64_t now) const;
    void openUdp();
    void openStream();
    void dropStream();
    void flushStream();
    void receiveUdp(int64_t now, std::vector<std::vector<uint8_t>>& packets);
    void readStream(std::vector<std::vector<uint8_t>>& frames);
    void processPacket(std::vector<uint8_t>& bytes, int arrivalPath, int64_t now, Deferred& deferred);
    void deliver(Deferred& deferred);
    void log(const std::string& line);
    void setPath(int path);

    Hooks hooks;
    int wakeReceive = -1, wakeSend = -1;
    std::thread thread;
    bool threadStarted = false;

    std::mutex configMutex;
    Credentials pendingCredentials;
    bool newCredentials = false;
    sockaddr_storage pendingRelay{}, pendingStream{};
    socklen_t pendingRelayLength = 0, pendingStreamLength = 0;
    bool pendingRelayResolved = false, pendingStreamResolved = false;

    std::mutex sessionMutex;
    Credentials credentials;
    PacketKeys c2r, r2c, previousC2r, previousR2c;
    bool keysSet = false, stopped = false;
    int64_t previousKeysUntil = 0;
    uint32_t connectionId = 0;
    uint64_t sessionNonce = 0;
    uint32_t packetCounter = 0;
    ReplayWindow window;
    int udp = -1;
    sockaddr_storage relayAddress{};
    socklen_t relayLength = 0;
    bool relayResolved = false;
    int stream = -1;
    sockaddr_storage streamAddress{};
    socklen_t streamLength = 0;
    bool streamResolved = false, streamConnected = false;
    std::vector<uint8_t> streamOut, streamIn;
    int path = 0;
    int64_t joinStart = 0, nextHello = 0, renewDeadline = 0, nextRenewalHello = 0, welcomeTime = 0,
            lastPong = 0;
    int64_t rejoinQuietUntil = 0, nextPing = 0, nextReport = 0, nextUdpProbe = 0;
    bool sendHelloNow = false, joining = false;
    Policy policy;

    std::atomic<bool> running{false}, joined{false}, rejoinRequested{false};
    std::atomic<int32_t> member{-1}, pathMirror{0};
    std::atomic<double> roundTrip{0.0};
    std::atomic<int64_t> lastHeard{0}, sentBytes{0}, receivedBytes{0}, droppedMedia{0};
};

} // namespace relay
} // namespace norvex::veyra
