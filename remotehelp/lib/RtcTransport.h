#pragma once

#include "remotehelp/lib/RtcPeerConnection.h"

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace norvex::veyra::rtc
{

class Transport;

/** The state of one data channel shared between its handle and the transport. */
struct DataChannel::Impl
{
    std::weak_ptr<Transport> transport;
    std::string label, protocol;
    std::atomic<int> stream{-1};
    bool locallyCreated = false;
    std::atomic<bool> open{false}, closed{false};
    std::atomic<size_t> buffered{0};

    std::recursive_mutex callbackMutex;
    std::function<void()> openCallback, closedCallback;
    std::function<void(message_variant)> messageCallback;

    void fireOpen();
    void fireClosed();
    void fireMessage(message_variant message);
};

/** One peer connection's machinery: the ICE agent (libnice) on a loop thread of its own, DTLS (OpenSSL)
    over the selected pair and SCTP (usrsctp) over DTLS, with the data-channel establishment protocol.

    Everything that changes the session runs on the loop thread; sends come from any thread. The handle
    (PeerConnection) only forwards to it; the loop thread keeps it alive until it has shut down.
*/
class Transport : public std::enable_shared_from_this<Transport>
{
public:
    struct States
    {
        PeerConnection::State state = PeerConnection::State::newState;
        PeerConnection::IceState ice = PeerConnection::IceState::newState;
        PeerConnection::GatheringState gathering = PeerConnection::GatheringState::newState;
        PeerConnection::SignalingState signaling = PeerConnection::SignalingState::stable;
    };

    struct Callbacks
    {
        std::recursive_mutex mutex;
        std::function<void(Candidate)> localCandidate;
        std::function<void(PeerConnection::State)> state;
        std::function<void(PeerConnection::IceState)> ice;
        std::function<void(PeerConnection::GatheringState)> gathering;
        std::function<void(PeerConnection::SignalingState)> signaling;
        std::function<void(std::shared_ptr<DataChannel>)> dataChannel;
    };

    static std::shared_ptr<Transport> create(const Configuration& config);
    ~Transport();

    std::shared_ptr<DataChannel> createChannel(const std::string& label, const std::string& protocol);
    void setLocalDescription(Description::Type type);
    void setRemoteDescription(const Description& description);
    std::optional<Description> localDescription() const;
    States states() const;
    bool selectedPair(Candidate* local, Candidate* remote) const;
    bool send(DataChannel::Impl& channel, const std::byte* data, size_t size);
    void closeChannel(const std::shared_ptr<DataChannel::Impl>& channel);
    void close();
    /** The handle's end: closes the connection and waits until the loop thread has shut it down and
        ended, so that nothing of the connection runs once its owner is gone. On the loop thread itself
        (a callback that lets go of its own connection) the loop ends by itself once that callback
        returns, and the process waits for it at its end. */
    void release();

    Callbacks callbacks;

    struct Native;

private:
    explicit Transport(const Configuration& config);
    void start();
    void endLoop();

    Configuration config;
    std::unique_ptr<Native> native;
    std::thread thread;
    friend struct Native;
};

} // namespace norvex::veyra::rtc
