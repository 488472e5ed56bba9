#pragma once

#include "remotehelp/lib/IceServers.h"
#include "remotehelp/lib/RtcPeerConnection.h"
#include "remotehelp/lib/TransportLog.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace norvex::veyra::help
{

/** The one peer connection of a remote-help session, with its two data channels "video" and "input".

    It runs on the local network only (host candidates, no servers) or relay-only through one TURN relay
    at a time, moving on to the next relay method by itself when gathering ends without a relayed
    candidate. It does no signalling: the complete local description (every candidate inside) goes to the
    owner, and the other side's comes back through setRemote. Every callback of the connection layer
    passes a gate, so none runs once destruction has begun, and callbacks of a connection left behind by a
    relay-method switch do nothing.
*/
class Peer
{
public:
    struct Callbacks
    {
        std::function<void(const std::string&)> onLocalDescription;
        std::function<void()> onOpen;
        std::function<void(const std::string&)> onFailed;
        std::function<void(const uint8_t*, size_t)> onVideo;
        std::function<void(const uint8_t*, size_t)> onInput;
        std::function<void(const std::string&)> onLog;
    };

    /** The gate every callback of the connection layer passes. */
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable left;
        int inside = 0;
        bool closed = false;
    };

    static constexpr size_t maxMessageSize = 262144;

    /** Builds the first connection; errors of the connection layer pass to the caller. Thread: any. */
    Peer(bool offerer, std::vector<IceServer> servers, Callbacks callbacks, uint16_t portBegin,
         uint16_t portEnd, bool localOnly);
    /** Stops every callback, joins the method-switch threads and closes the connection; may run inside one
        of this Peer's own callbacks. Thread: any. */
    ~Peer();

    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    /** Gives the other side's description to the connection (stored for the next build when none exists).
        Thread: any. */
    void setRemote(const std::string& sdp);
    /** Sends one binary message: true when it went out at once, false when queued or refused. Thread: any. */
    bool sendVideo(const std::vector<uint8_t>& bytes);
    bool sendInput(const std::vector<uint8_t>& bytes);
    /** Bytes queued on "video" and not yet sent. Thread: any. */
    size_t videoBuffered() const;
    /** 0, 1 or 2: how many of the two channels are open. Thread: any. */
    int channelsOpen() const noexcept { return openChannels.load(); }
    /** "ice ..., gathering ..., connection ..., channels open n of 2, ..." Thread: any. */
    std::string statusLine() const;
    /** "relay only", "relay <n>, other <m>", or empty without a local description. Thread: any. */
    std::string offeredPath() const;
    /** Whether the operating system kept this program off the local network: never on this system. */
    bool localNetworkBlocked() const noexcept { return false; }

    /** "host/udp", "relay/udp", ...: how a candidate appears in the log. */
    static std::string candidateText(const rtc::Candidate& c);
    /** Counts of the candidates of an SDP text by their text: "2 host/udp, 1 relay/udp", "none" or
        "unreadable". */
    static std::string candidateSummary(const std::string& sdp);

private:
    template <typename... Args>
    std::function<void(Args...)> guarded(std::type_identity_t<std::function<void(Args...)>> handler);

    void build();
    void attach(const std::shared_ptr<rtc::DataChannel>& channel);
    void countOpen(bool isVideo);
    void reportFailure(const char* why);
    void nextMethod(int forGeneration);
    void log(const std::string& line) const;
    bool sendOn(const std::shared_ptr<rtc::DataChannel> Peer::*which, const std::vector<uint8_t>& bytes);

    std::shared_ptr<Gate> gate;
    Callbacks callbacks;
    /** This connection's share of the layer's log; null without an onLog callback. */
    std::shared_ptr<TransportLog> transportLog;
    bool offerer;
    std::vector<IceServer> servers;
    uint16_t portBegin, portEnd;
    bool localOnly;
    std::atomic<bool> iceConnected{false};

    mutable std::mutex mutex;
    size_t methodIndex = 0;
    std::atomic<int> generation{0};
    std::atomic<bool> stopping{false};
    std::string remoteDescription;

    std::mutex threadsMutex;
    std::vector<std::thread> threads;

    std::shared_ptr<rtc::PeerConnection> connection;
    std::shared_ptr<rtc::DataChannel> video, input;
    std::atomic<int> openChannels{0};
    std::atomic<bool> videoOpen{false}, inputOpen{false};
    std::atomic<bool> failureReported{false};
};

} // namespace norvex::veyra::help
