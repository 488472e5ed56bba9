#pragma once

#include "jamroom/lib/Timeline.h"
#include "jamroom/lib/clock/RoomTempo.h"
#include "jamroom/lib/media/AudioCodec.h"
#include "jamroom/lib/service/SignallingChannel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace norvex::veyra
{

class DeviceKey;
// In stats/LinkStats.h, which needs LinkState from here.
struct LinkStats;

/** State of one member's audio link. */
enum class LinkState : int
{
    connecting = 0,
    connected = 1,
    degraded = 2,
    failed = 3,
    closed = 4
};

/** One member holding an audio slot. */
struct PeerInfo
{
    std::string id;
    std::string joinTag;
    int32_t slot = 0;
    bool owner = false;
};

/** What a room transport tells its owner; every call comes one at a time from a transport thread. */
class TransportListener
{
public:
    /** State of the room signalling link. */
    enum class Signalling : int
    {
        connecting = 0,
        connected = 1,
        reconnecting = 2,
        refused = 3
    };

    virtual ~TransportListener() = default;
    virtual void onLinkState(Signalling state, const std::string& detail) = 0;
    virtual void onPeerInfo(const PeerInfo& info) = 0;
    virtual void onPeerGone(const std::string& id, int slot) = 0;
    virtual void onPeerLinkState(const std::string& id, int slot, LinkState state) = 0;
    virtual void onPeerName(const std::string& id, const std::string& name) = 0;
    virtual void onRoomSettings(const std::string& owner, int roomValue, int memberValue) = 0;
    /** A new room timeline; publish is set for one this member made as tempo host, which the service
        must hear of, and clear for one received from the tempo host. */
    virtual void onTimeline(const Timeline& timeline, bool publish)
    {
        (void) timeline;
        (void) publish;
    }
};

/** A room transport's configuration, made by the transport host for one joined room. */
struct Config
{
    std::string serviceBase;
    std::string roomId;
    std::string localId;
    std::string displayName;
    std::string clientId;
    /** Every log line of the transport; nothing is logged when empty. */
    std::function<void(const std::string&)> log;
    /** The room signalling path; without one the transport opens its own signalling WebSocket. */
    std::shared_ptr<SignallingChannel> channel;
    /** Sent with that WebSocket when not empty. */
    std::string signallingToken;
    std::shared_ptr<DeviceKey> deviceKey;
    CodecConfig sendCodec;
    /** Whether the room's rate settings steer the send bitrate. */
    bool roomRateSettings = true;
    double sampleRate = 48000.0;
    int sendRingFrames = 16384;
};

/** Where the application's audio thread hands the room its local mix. */
class SendTap
{
public:
    virtual ~SendTap() = default;
    /** Takes up to frames interleaved stereo frames; the frames taken. Thread: audio (no locks, no
        allocation). */
    virtual int push(const float* interleaved, int frames) = 0;
    /** The same from two channel buffers. Thread: audio (no locks, no allocation). */
    virtual int pushStereo(const float* left, const float* right, int frames) = 0;
};

/** The live link of the local member to one joined room. */
class Transport
{
public:
    virtual ~Transport() = default;
    /** True when it runs (also when it ran already). Thread: the owner's. */
    virtual bool start() = 0;
    /** Stops every thread and empties the slots. Thread: the owner's. */
    virtual void stop() = 0;
    /** Thread: any (the tap itself is the audio thread's). */
    virtual SendTap& sendTap() = 0;
    /** Plays one member slot as interleaved stereo; true while its stream plays. Thread: audio (no
        locks, no allocation). */
    virtual bool pullAudio(int slot, float* out, int frames) = 0;
    /** The longest pull and the most work of one pull over all slots in the last seconds (1..15).
        Thread: any. */
    struct PullLoad
    {
        double maxPullUs = 0.0;
        int32_t maxWork = 0;
    };
    virtual PullLoad pullLoad(int seconds) = 0;
    /** Thread: any. */
    virtual std::vector<PeerInfo> peerList() = 0;
    /** The link figures of the member with that id, or of the slot; the default record (closed) when
        no member is there. Thread: any. */
    virtual LinkStats peerById(const std::string& id) = 0;
    virtual LinkStats peerBySlot(int slot) = 0;
    virtual std::string localId() const = 0;
    virtual std::string owner() = 0;
    /** Settings the owner hands over. Thread: the owner's. */
    virtual void setSampleRate(double rate) = 0;
    virtual void setSendCodec(const CodecConfig& codec) = 0;
    /** A silenced member's stream keeps playing out, as silence. */
    virtual void setPeerSilenced(const std::string& id, int silenced) = 0;
    /** Asks the room for a send quality of about kbps for everyone. */
    virtual void requestQuality(int kbps) = 0;
    /** Asks the room for the rate one member sends at. */
    virtual void requestMemberRate(const std::string& id, int kbps) = 0;
    virtual void setPlayoutTarget(int samples) = 0;
    virtual void setLocalDelays(double input, double output) = 0;
    virtual void setTempoHost(const std::string& id) = 0;
    virtual void setTimeline(const Timeline& timeline) = 0;
    /** A tempo change by the local member as tempo host; false when refused. Thread: any. */
    virtual bool setTempo(double bpm, int meter)
    {
        (void) bpm;
        (void) meter;
        return false;
    }
    /** The room tempo on the local clock at now (steady µs). Thread: any. */
    virtual TempoState tempoState(int64_t now)
    {
        (void) now;
        return {};
    }
    virtual Timeline timeline() { return {}; }
};

} // namespace norvex::veyra
