#pragma once

#include "wire/Json.h"
#include "jamroom/lib/room/Transport.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace norvex::veyra
{

/** What a room snapshot hands over to start the room's transport. */
struct RoomJoin
{
    std::string roomId;
    std::string localId;
    std::string displayName;
    std::string serviceAddress;
    CodecConfig codec;
    std::shared_ptr<DeviceKey> deviceKey;
    std::string clientId;
    std::function<void(const std::string&)> log;
    std::shared_ptr<SignallingChannel> channel;
};

/** The transport's configuration for a joined room. Thread: any. */
Config roomConfig(const RoomJoin& join);

/** The room timeline read from its JSON object; the default record (rev 0) when any value is out of
    range. Thread: any. */
Timeline timelineFromJson(const json::Value& value);
/** The "timeline" message for the timeline. Thread: any. */
std::string timelineToJson(const Timeline& timeline, const std::string& key);

/** Owns the transport of the room the user is in, keeps what must outlive one transport, lets the audio
    threads reach it without a lock and turns its callbacks into the handle's hooks. */
class TransportHost : public TransportListener
{
public:
    using Factory = std::function<std::unique_ptr<Transport>(const Config&, TransportListener*)>;

    /** The handle's functions for what the transport reports; an empty one is skipped. */
    struct Hooks
    {
        std::function<void(Signalling, const std::string&)> linkState;
        std::function<void(const PeerInfo&)> peerInfo;
        std::function<void(const std::string&, int)> peerGone;
        std::function<void(const std::string&, int, LinkState)> peerLinkState;
        std::function<void(const std::string&, const std::string&)> peerName;
        std::function<void(const std::string&, int, int)> roomSettings;
        std::function<void(const Timeline&, bool publish)> timeline;
        std::function<void()> changed;
        /** A transport that was made but would not start; its room is tried again with the next room
            message. */
        std::function<void(const std::string& roomId)> startFailed;
    };

    TransportHost(Factory factory, Hooks hooks, double sampleRate);
    ~TransportHost() override;

    /** Stops the previous transport and starts one for the config; true only when it runs.
        Thread: the service socket's. */
    bool start(Config config);
    /** Thread: any but the audio thread and the transport's own threads. */
    void stop();
    std::string roomId();
    void setSendCodec(const CodecConfig& codec);
    void setTempoHost(const std::string& id);
    void setTimeline(const Timeline& timeline);
    void setSampleRate(double rate);
    /** Calls fn with the owned transport (or null) and whether its signalling is open, under the host
        lock: fn must not call back into the host. */
    void withTransport(const std::function<void(Transport*, bool connected)>& fn);

    /** Thread: audio (no locks, no allocation). */
    bool pullAudio(int slot, float* out, int frames);
    /** Notes whether the block holds a sound at all. Thread: audio (no locks, no allocation). */
    void noteActivity(const float* in, int frames);
    /** Hands the local mix to the running transport; the frames it took, 0 without one. Thread: audio
        (no locks, no allocation). */
    int pushAudio(const float* in, int frames);
    bool takeActivity() { return activity.exchange(false); }
    bool activityPending() const noexcept { return activity.load(); }
    /** The device rate the next transport starts at. Thread: any. */
    double sampleRateNow() const noexcept { return sampleRate.load(); }

    void onLinkState(Signalling state, const std::string& detail) override;
    void onPeerInfo(const PeerInfo& info) override;
    void onPeerGone(const std::string& id, int slot) override;
    void onPeerLinkState(const std::string& id, int slot, LinkState state) override;
    void onPeerName(const std::string& id, const std::string& name) override;
    void onRoomSettings(const std::string& owner, int roomValue, int memberValue) override;
    void onTimeline(const Timeline& timeline, bool publish) override;

    bool isConnected() const { return connected.load(); }

private:
    /** Counts an audio call in while it reads the running transport. */
    struct InFlight
    {
        explicit InFlight(std::atomic<int32_t>& c) : count(c)
        {
            count.fetch_add(1, std::memory_order_seq_cst);
        }
        ~InFlight() { count.fetch_sub(1, std::memory_order_release); }
        std::atomic<int32_t>& count;
    };

    Factory factory;
    Hooks hooks;
    std::mutex lock;
    std::unique_ptr<Transport> transport;
    std::atomic<Transport*> running{nullptr};
    std::atomic<int32_t> inFlight{0};
    std::atomic<bool> activity{false};
    std::atomic<double> sampleRate{48000.0};
    int playoutTarget = 2400;
    double localDelays[2] = {-1.0, -1.0};
    std::string currentRoom;
    std::string tempoHost;
    Timeline timeline;
    std::atomic<bool> connected{false};
    CodecConfig sendCodec;
};

} // namespace norvex::veyra
