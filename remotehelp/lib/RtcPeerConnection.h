#pragma once

#include "remotehelp/lib/RtcDescription.h"
#include "remotehelp/lib/RtcIceServer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace norvex::veyra::rtc
{

enum class TransportPolicy
{
    all,
    relay
};

/** What a peer connection is made with. */
struct Configuration
{
    std::vector<IceServer> iceServers;
    TransportPolicy iceTransportPolicy = TransportPolicy::all;
    uint16_t portRangeBegin = 1024;
    uint16_t portRangeEnd = 65535;
    /** The largest message this side accepts and states in its description. */
    size_t maxMessageSize = 262144;
    /** Descriptions are made only when asked for; the layer never negotiates on its own. */
    bool disableAutoNegotiation = true;
};

struct DataChannelInit
{
    std::string protocol;
};

using binary = std::vector<std::byte>;
using message_variant = std::variant<binary, std::string>;

class PeerConnection;

/** One reliable, ordered data channel of a peer connection. Thread: any (callbacks on the layer's threads).
 */
class DataChannel
{
public:
    ~DataChannel();

    std::string label() const { return channelLabel; }
    bool isOpen() const;
    /** Sends one message: true when it went out at once, false when it waits behind earlier data. Throws
        std::invalid_argument when it is larger than the connection allows and std::runtime_error when the
        channel is not open. */
    bool send(const std::byte* data, size_t size);
    /** Bytes handed to send and not yet taken by the transport. */
    size_t bufferedAmount() const;
    void close();

    void onOpen(std::function<void()> callback);
    void onClosed(std::function<void()> callback);
    void onMessage(std::function<void(message_variant)> callback);
    /** Once it returns, no callback of this channel runs any more. */
    void resetCallbacks();

    struct Impl;
    explicit DataChannel(std::shared_ptr<Impl> impl, std::string label);

private:
    std::shared_ptr<Impl> impl;
    std::string channelLabel;
};

/** A WebRTC peer connection that carries data channels only: ICE (with TURN relays), DTLS and SCTP. */
class PeerConnection
{
public:
    enum class State
    {
        newState,
        connecting,
        connected,
        disconnected,
        failed,
        closed
    };
    enum class IceState
    {
        newState,
        checking,
        connected,
        completed,
        failed,
        disconnected,
        closed
    };
    enum class GatheringState
    {
        newState,
        inProgress,
        complete
    };
    enum class SignalingState
    {
        stable,
        haveLocalOffer,
        haveRemoteOffer,
        haveLocalPranswer,
        haveRemotePranswer
    };

    /** Throws std::runtime_error when the ICE agent or the DTLS certificate cannot be made. */
    explicit PeerConnection(const Configuration& config);
    /** Closes the connection and returns once its loop thread has shut it down and ended; inside one of
        its own callbacks on that thread it returns at once, and the loop ends after that callback. */
    ~PeerConnection();

    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    std::shared_ptr<DataChannel> createDataChannel(const std::string& label,
                                                   const DataChannelInit& init = {});
    /** Makes the offer (with channels to announce) or, after a remote offer, the answer, and starts
        gathering. */
    void setLocalDescription(Description::Type type = Description::Type::unspecified);
    void setRemoteDescription(const Description& description);
    /** The local description with every candidate gathered so far. */
    std::optional<Description> localDescription() const;

    State state() const;
    IceState iceState() const;
    GatheringState gatheringState() const;
    SignalingState signalingState() const;
    bool getSelectedCandidatePair(Candidate* local, Candidate* remote) const;

    void onLocalCandidate(std::function<void(Candidate)> callback);
    void onStateChange(std::function<void(State)> callback);
    void onIceStateChange(std::function<void(IceState)> callback);
    void onGatheringStateChange(std::function<void(GatheringState)> callback);
    void onSignalingStateChange(std::function<void(SignalingState)> callback);
    void onDataChannel(std::function<void(std::shared_ptr<DataChannel>)> callback);
    /** Once it returns, no callback of this connection runs any more. */
    void resetCallbacks();
    void close();

    struct Impl;

private:
    std::shared_ptr<Impl> impl;
};

} // namespace norvex::veyra::rtc
