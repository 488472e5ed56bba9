#include "remotehelp/lib/RtcPeerConnection.h"

#include "remotehelp/lib/RtcLog.h"
#include "remotehelp/lib/RtcTransport.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace norvex::veyra::rtc
{

// ---------------------------------------------------------------------------------------------------------
// DataChannel

DataChannel::DataChannel(std::shared_ptr<Impl> i, std::string l)
    : impl(std::move(i)), channelLabel(std::move(l))
{
}

DataChannel::~DataChannel() = default;

bool DataChannel::isOpen() const
{
    return impl->open && !impl->closed;
}

bool DataChannel::send(const std::byte* data, size_t size)
{
    auto transport = impl->transport.lock();
    if (!transport || !isOpen())
        throw std::runtime_error("DataChannel is not open");
    return transport->send(*impl, data, size);
}

size_t DataChannel::bufferedAmount() const
{
    return impl->buffered;
}

void DataChannel::close()
{
    if (auto transport = impl->transport.lock())
        transport->closeChannel(impl);
}

void DataChannel::onOpen(std::function<void()> callback)
{
    std::lock_guard<std::recursive_mutex> lock(impl->callbackMutex);
    impl->openCallback = std::move(callback);
}

void DataChannel::onClosed(std::function<void()> callback)
{
    std::lock_guard<std::recursive_mutex> lock(impl->callbackMutex);
    impl->closedCallback = std::move(callback);
}

void DataChannel::onMessage(std::function<void(message_variant)> callback)
{
    std::lock_guard<std::recursive_mutex> lock(impl->callbackMutex);
    impl->messageCallback = std::move(callback);
}

void DataChannel::resetCallbacks()
{
    std::lock_guard<std::recursive_mutex> lock(impl->callbackMutex);
    impl->openCallback = nullptr;
    impl->closedCallback = nullptr;
    impl->messageCallback = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// PeerConnection

struct PeerConnection::Impl
{
    std::shared_ptr<Transport> transport;
};

PeerConnection::PeerConnection(const Configuration& config) : impl(std::make_shared<Impl>())
{
    impl->transport = Transport::create(config);
}

PeerConnection::~PeerConnection()
{
    impl->transport->release();
}

std::shared_ptr<DataChannel> PeerConnection::createDataChannel(const std::string& label,
                                                               const DataChannelInit& init)
{
    return impl->transport->createChannel(label, init.protocol);
}

void PeerConnection::setLocalDescription(Description::Type type)
{
    impl->transport->setLocalDescription(type);
}

void PeerConnection::setRemoteDescription(const Description& description)
{
    impl->transport->setRemoteDescription(description);
}

std::optional<Description> PeerConnection::localDescription() const
{
    return impl->transport->localDescription();
}

PeerConnection::State PeerConnection::state() const
{
    return impl->transport->states().state;
}

PeerConnection::IceState PeerConnection::iceState() const
{
    return impl->transport->states().ice;
}

PeerConnection::GatheringState PeerConnection::gatheringState() const
{
    return impl->transport->states().gathering;
}

PeerConnection::SignalingState PeerConnection::signalingState() const
{
    return impl->transport->states().signaling;
}

bool PeerConnection::getSelectedCandidatePair(Candidate* local, Candidate* remote) const
{
    return impl->transport->selectedPair(local, remote);
}

void PeerConnection::onLocalCandidate(std::function<void(Candidate)> callback)
{
    auto& c = impl->transport->callbacks;
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.localCandidate = std::move(callback);
}

void PeerConnection::onStateChange(std::function<void(State)> callback)
{
    auto& c = impl->transport->callbacks;
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.state = std::move(callback);
}

void PeerConnection::onIceStateChange(std::function<void(IceState)> callback)
{
    auto& c = impl->transport->callbacks;
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.ice = std::move(callback);
}

void PeerConnection::onGatheringStateChange(std::function<void(GatheringState)> callback)
{
    auto& c = impl->transport->callbacks;
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.gathering = std::move(callback);
}

void PeerConnection::onSignalingStateChange(std::function<void(SignalingState)> callback)
{
    auto& c = impl->transport->callbacks;
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.signaling = std::move(callback);
}

void PeerConnection::onDataChannel(std::function<void(std::shared_ptr<DataChannel>)> callback)
{
    auto& c = impl->transport->callbacks;
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.dataChannel = std::move(callback);
}

void PeerConnection::resetCallbacks()
{
    auto& c = impl->transport->callbacks;
    std::lock_guard<std::recursive_mutex> lock(c.mutex);
    c.localCandidate = nullptr;
    c.state = nullptr;
    c.ice = nullptr;
    c.gathering = nullptr;
    c.signaling = nullptr;
    c.dataChannel = nullptr;
}

void PeerConnection::close()
{
    impl->transport->close();
}

} // namespace norvex::veyra::rtc
