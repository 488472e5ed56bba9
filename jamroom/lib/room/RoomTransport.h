#pragma once

#include "wire/Json.h"
#include "jamroom/lib/clock/RoomTempo.h"
#include "jamroom/lib/keys/RoomMediaKeys.h"
#include "jamroom/lib/media/FrameEncoder.h"
#include "jamroom/lib/media/ReceiveBuffer.h"
#include "jamroom/lib/relay/MediaKeyRing.h"
#include "jamroom/lib/relay/RelayClient.h"
#include "jamroom/lib/room/ArrivalRecord.h"
#include "jamroom/lib/room/AudioSlots.h"
#include "jamroom/lib/room/SendRing.h"
#include "jamroom/lib/room/Transport.h"
#include "jamroom/lib/signal/SignallingClient.h"
#include "jamroom/lib/stats/LinkStats.h"
#include "jamroom/lib/stats/PeerLink.h"
#include "jamroom/lib/stats/SendLimit.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace norvex::veyra
{

/** The steady clock in microseconds: the time base of the room transport and its relay session. */
inline int64_t steadyMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/** One remote member in an audio slot. */
struct alignas(64) Peer
{
    std::string id;
    std::string joinTag;
    std::string name;
    uint32_t tag = 0;
    std::atomic<int32_t> memberIndex{-1};
    std::unique_ptr<ReceiveBuffer> receiver;
    LinkState reported = LinkState::closed;
    int64_t joinedAt = 0;
    std::atomic<int64_t> lastAudioAt{0}, lastPacketAt{0};
    ArrivalRecord arrival;
    PeerLink link;
    PeerClock clock;
};

/** The room transport: the relay session carrying every member's audio, 16 member slots, and the send,
    monitor and signalling threads that keep them in step with the room. */
class alignas(64) RoomTransport : public Transport, public SendTap
{
public:
    static constexpr int slotCount = AudioSlots<ReceiveBuffer>::count;

    /** Builds everything and starts nothing; a missing wake-up pair is reported by start. */
    RoomTransport(const Config& config, TransportListener* listener);
    ~RoomTransport() override;

    bool start() override;
    void stop() override;
    SendTap& sendTap() override { return *this; }
    int push(const float* interleaved, int frames) override;
    int pushStereo(const float* left, const float* right, int frames) override;
    /** Stores the room media key of an epoch. Thread: any. */
    void installMediaKey(int epoch, const uint8_t secret[32], bool force);
    uint64_t framesSentCount() const noexcept { return framesSent.load(); }
    bool pullAudio(int slot, float* out, int frames) override;
    PullLoad pullLoad(int seconds) override;
    std::vector<PeerInfo> peerList() override;
    LinkStats peerById(const std::string& id) override;
    LinkStats peerBySlot(int slot) override;
    std::string localId() const override { return config.localId; }
    std::string owner() override;
    void setSampleRate(double rate) override;
    void setSendCodec(const CodecConfig& codec) override;
    void setPeerSilenced(const std::string& id, int silenced) override;
    void requestQuality(int kbps) override;
    void requestMemberRate(const std::string& id, int kbps) override;
    void setPlayoutTarget(int samples) override;
    void setLocalDelays(double input, double output) override;
    void setTempoHost(const std::string& id) override;
    void setTimeline(const Timeline& timeline) override;
    bool setTempo(double bpm, int meter) override;
    TempoState tempoState(int64_t now) override;
    Timeline timeline() override;

    /** Applies the room key fields of a signalling or relay credentials message. Thread: the signalling
        path. */
    void onMediaKey(const json::Value& message, bool force) { mediaKeys.onMediaKey(message, force); }
    /** The relay's policy: the send codec follows its cap, then every member's playout target follows
        the relay's values. Thread: the relay thread. */
    void onPolicy(const relay::Policy& policy);
    /** What the relay hears of each member's stream, arrivals included; each call starts the next
        report period. Thread: the relay thread. */
    std::vector<RelaySourceReport> sourceReports();
    const RoomMediaKeys& mediaKeysForTest() const noexcept { return mediaKeys; }
    CodecConfig currentCodecForTest()
    {
        std::lock_guard<std::mutex> guard(peerLock);
        return sendLimit.codec;
    }

    /** The playout target in samples at 48 kHz of the member at that relay index: the relay's value for
        that member, else the relay's value for all, else the default. Thread: any. */
    static int32_t playoutSamplesFor(const relay::Policy& policy, int32_t memberIndex, int32_t fallback);

    CodecConfig sendCodecForTest()
    {
        std::lock_guard<std::mutex> guard(peerLock);
        return baseCodec;
    }

    /** Room signalling, as the channel delivers it. Thread: the signalling thread. */
    void onSignallingState(TransportListener::Signalling state, const std::string& detail);
    void onSignallingMessage(const json::Value& message);
    /** The relay session's member map and link. Thread: the relay thread. */
    void applyMemberMap(const std::vector<std::pair<uint8_t, uint32_t>>& list);
    void onRelayLinkUp(bool joined);

    /** The relay credentials: asked for with a signed proof, renewed before they expire. Thread: the
        monitor or the signalling thread; onRelayClose the relay thread. */
    void requestRelay();
    void onRelayMessage(const json::Value& message);
    void onRelayClose(uint8_t code);
    /** The text the device key signs for a relay request under that challenge. */
    std::string proofText(const std::string& challenge) const;

    /** Names the protocol, the purpose and its version; every member and relay signs and checks it alike. */
    static constexpr const char* proofLabel = "veyra-relay-proof-of-possession-v1";

    const std::string& joinTagForTest() const noexcept { return joinTag; }
    const relay::Client& relayForTest() const noexcept { return *relay; }
    struct CredentialTimes
    {
        int64_t nextRequestAt = 0, lastRequestAt = 0, expireAt = 0;
    };
    CredentialTimes credentialTimesForTest()
    {
        std::lock_guard<std::mutex> guard(credentialLock);
        return {nextRequestAt, lastRequestAt, credentialsExpireAt};
    }
    bool isRunning() const noexcept { return running.load(); }

    RoomTransport(const RoomTransport&) = delete;
    RoomTransport& operator=(const RoomTransport&) = delete;

private:
    /** The members' clocks as the tempo and the application use them. */
    class Clocks : public ClockSource
    {
    public:
        explicit Clocks(RoomTransport& t) : transport(t) {}
        ClockConversion fromPeerClock(const std::string& id, int64_t time, double* uncertainty,
                                      double* age) override;
        ClockConversion toPeerClock(const std::string& id, int64_t time) override;

    private:
        RoomTransport& transport;
    };

    /** A member's clock model kept after it left, for timelines still written in its clock. */
    struct SavedClock
    {
        ClockModel model;
        int64_t leftAt = 0;
    };

    /** The member in a slot with that id, or null. */
    std::shared_ptr<Peer> peerWithId(const std::string& id);
    /** Made at construction for a transport without a channel, so every thread sees it as it is. */
    void makeSignallingClient();
    void linkPass(const std::vector<std::pair<int, std::shared_ptr<Peer>>>& present, int64_t now,
                  bool joined);
    void peerTick(Peer& peer, int64_t now, bool relayJoined);
    LinkStats linkStatsOf(Peer& peer);
    void writePeerStats(Peer& peer);
    void reevaluateSendCodec();
    void onLinkFrame(Peer& peer, const uint8_t* plain, size_t length, int64_t now);
    void noteUnopened(const uint8_t* sealed, size_t length, int64_t now);
    void onTempoFrame(Peer& sender, const Timeline& timeline, uint32_t clockTag);
    void broadcastTempo(int64_t now);
    int64_t changeLead();
    void saveClock(Peer& peer);
    void publishTimeline(const std::optional<Timeline>& timeline, bool published);

    void sendLoop();
    bool sendFrame(const Peer* target, const uint8_t* frame, size_t length);
    void onMedia(uint8_t type, uint8_t byte9, uint8_t byte10, const uint8_t* payload, size_t length);
    void monitorLoop();
    void wakeSender();
    void wakeMonitor();
    void log(const std::string& line);

    void addPeer(const std::string& id, const std::string& joinTag);
    void removePeer(int slot, bool notify, const std::shared_ptr<Peer>& expected = nullptr);
    void markUnlisted(const std::string& id);
    void roomList(const json::Value& message);
    void roomSettings(const json::Value& message);
    void peerGreeting(const json::Value& message);
    void removeLingering(int64_t now);
    /** Hands every member's receive buffer its playout target. Thread: any (takes peerLock). */
    void applyPlayoutTargets();
    /** Thread: any, with peerLock held. */
    float playoutTargetMsOf(const Peer& peer) const;
    void rearmCredentials();
    bool relayRequestDue(int64_t now);
    int findSlot(const std::string& id) const;
    int32_t memberIndexOf(uint32_t tag) const;
    void sendSignal(const json::Value& object);
    void sendToPeer(const std::string& id, json::Value object);

    Config config;
    TransportListener* listener;
    std::string joinTag;
    uint32_t localTag = 0;
    std::atomic<bool> running{false};
    std::atomic<bool> anyPeerReachable{false};
    SendRing ring;
    std::unique_ptr<FrameEncoder> encoder;
    MediaKeyRing keys;
    std::atomic<uint64_t> framesSent{0}, framesFailed{0};
    int wakeReceive = -1, wakeSend = -1;
    bool socketsOk = false;
    std::unique_ptr<relay::Client> relay;

    mutable std::mutex peerLock;
    std::mutex listenerLock;
    std::mutex monitorLock;
    std::condition_variable monitorWake;
    AudioSlots<ReceiveBuffer> audio;
    std::shared_ptr<Peer> peers[slotCount];
    std::vector<std::pair<uint8_t, uint32_t>> memberMap;
    std::string roomOwner;
    int32_t roomValue = 0, memberValue = 0;
    std::map<std::string, int64_t> lingering;
    CodecConfig baseCodec;
    bool codecChanged = false;
    std::atomic<double> deviceRate{48000.0};
    std::atomic<int32_t> playoutDefault{2400};
    std::atomic<double> localReported{-1.0}, localShown{-1.0};
    relay::Policy policy;
    SendLimit sendLimit;
    int64_t nextStatsAt = 0;

    Clocks clocks{*this};
    RoomTempo tempo;
    RoomMediaKeys mediaKeys;
    std::mutex clockLock;
    std::map<std::string, SavedClock> savedClocks;
    std::unique_ptr<SignallingClient> signalling;

    std::mutex credentialLock;
    std::string relayChallenge;
    int64_t nextRequestAt = 0, lastRequestAt = 0;
    /** Wall-clock seconds; 0 = no credentials. */
    int64_t credentialsExpireAt = 0;

    std::thread sendThread, monitorThread;
};

} // namespace norvex::veyra
