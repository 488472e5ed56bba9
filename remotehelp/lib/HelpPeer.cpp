#include "remotehelp/lib/HelpPeer.h"

#include "remotehelp/lib/TransportLog.h"

#include <map>
#include <type_traits>

namespace norvex::veyra::help
{

namespace
{

/** The gate whose callback this thread is running now, so a destructor inside one does not wait for it. */
thread_local Peer::Gate* currentGate = nullptr;

using Ice = rtc::PeerConnection::IceState;
using Gathering = rtc::PeerConnection::GatheringState;
using Signaling = rtc::PeerConnection::SignalingState;
using State = rtc::PeerConnection::State;

const char* iceName(Ice s)
{
    switch (s)
    {
        case Ice::newState:
            return "new";
        case Ice::checking:
            return "checking";
        case Ice::connected:
            return "connected";
        case Ice::completed:
            return "completed";
        case Ice::failed:
            return "failed";
        case Ice::disconnected:
            return "disconnected";
        case Ice::closed:
            return "closed";
    }
    return "?";
}

const char* stateName(State s)
{
    switch (s)
    {
        case State::newState:
            return "new";
        case State::connecting:
            return "connecting";
        case State::connected:
            return "connected";
        case State::disconnected:
            return "disconnected";
        case State::failed:
            return "failed";
        case State::closed:
            return "closed";
    }
    return "?";
}

const char* gatheringName(Gathering s)
{
    switch (s)
    {
        case Gathering::newState:
            return "new";
        case Gathering::inProgress:
            return "in progress";
        case Gathering::complete:
            return "complete";
    }
    return "?";
}

const char* signalingName(Signaling s)
{
    switch (s)
    {
        case Signaling::stable:
            return "stable";
        case Signaling::haveLocalOffer:
            return "have local offer";
        case Signaling::haveRemoteOffer:
            return "have remote offer";
        case Signaling::haveLocalPranswer:
            return "have local pranswer";
        case Signaling::haveRemotePranswer:
            return "have remote pranswer";
    }
    return "?";
}

/** Runs a handler inside the gate: not at all once the gate is closed, and counted while it runs. */
template <typename... Args>
std::function<void(Args...)> gated(std::shared_ptr<Peer::Gate> gate,
                                   std::type_identity_t<std::function<void(Args...)>> handler)
{
    return [gate = std::move(gate), handler = std::move(handler)](Args... args)
    {
        {
            std::lock_guard<std::mutex> lock(gate->mutex);
            if (gate->closed)
                return;
            ++gate->inside;
        }
        Peer::Gate* saved = currentGate;
        currentGate = gate.get();
        try
        {
            handler(std::forward<Args>(args)...);
        }
        catch (...)
        {
            // A handler's failure must not leave the gate counted as busy, or the destructor would hang.
        }
        currentGate = saved;
        {
            std::lock_guard<std::mutex> lock(gate->mutex);
            --gate->inside;
        }
        gate->left.notify_all();
    };
}

} // namespace

template <typename... Args>
std::function<void(Args...)> Peer::guarded(std::type_identity_t<std::function<void(Args...)>> handler)
{
    return gated<Args...>(gate, std::move(handler));
}

std::string Peer::candidateText(const rtc::Candidate& c)
{
    using T = rtc::Candidate::Type;
    using Tr = rtc::Candidate::TransportType;
    const char* type = c.type == T::host              ? "host"
                       : c.type == T::serverReflexive ? "srflx"
                       : c.type == T::peerReflexive   ? "prflx"
                       : c.type == T::relayed         ? "relay"
                                                      : "unknown";
    const char* transport = c.transportType == Tr::udp ? "udp" : c.transportType == Tr::unknown ? "?" : "tcp";
    return std::string(type) + "/" + transport;
}

std::string Peer::candidateSummary(const std::string& sdp)
{
    try
    {
        const rtc::Description d(sdp);
        std::map<std::string, int> counts;
        for (const auto& c : d.candidates())
            ++counts[candidateText(c)];
        if (counts.empty())
            return "none";
        std::string out;
        for (const auto& [text, count] : counts)
            out += (out.empty() ? "" : ", ") + std::to_string(count) + " " + text;
        return out;
    }
    catch (const std::exception&)
    {
        return "unreadable";
    }
}

Peer::Peer(bool isOfferer, std::vector<IceServer> serverList, Callbacks cb, uint16_t begin, uint16_t end,
           bool onlyLocal)
    : gate(std::make_shared<Gate>()), callbacks(std::move(cb)), offerer(isOfferer),
      servers(std::move(serverList)), portBegin(begin), portEnd(end), localOnly(onlyLocal)
{
    if (callbacks.onLog)
    {
        transportLog = std::make_shared<TransportLog>();
        transportLog->setSink(
            gated<const std::string&>(gate, std::function<void(const std::string&)>(callbacks.onLog)));
        TransportLog::attach(transportLog);
    }
    build();
}

Peer::~Peer()
{
    stopping = true;
    if (transportLog != nullptr)
        transportLog->flush();
    {
        std::lock_guard<std::mutex> lock(gate->mutex);
        gate->closed = true;
    }
    std::vector<std::thread> switching;
    {
        std::lock_guard<std::mutex> lock(threadsMutex);
        switching.swap(threads);
    }
    for (auto& t : switching)
        if (t.joinable())
        {
            if (t.get_id() == std::this_thread::get_id())
                t.detach();
            else
                t.join();
        }
    std::shared_ptr<rtc::PeerConnection> closing;
    {
        std::lock_guard<std::mutex> lock(mutex);
        closing = connection;
    }
    if (closing)
        closing->close();
    TransportLog::detach(transportLog.get());
    {
        std::unique_lock<std::mutex> lock(gate->mutex);
        const int self = currentGate == gate.get() ? 1 : 0;
        gate->left.wait(lock, [&] { return gate->inside <= self; });
    }
}

void Peer::log(const std::string& line) const
{
    if (callbacks.onLog)
        callbacks.onLog("peer: " + line);
}

void Peer::build()
{
    size_t method = 0;
    int gen = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        method = methodIndex;
        gen = generation;
    }
    rtc::Configuration config;
    if (localOnly)
    {
        config.iceTransportPolicy = rtc::TransportPolicy::all;
        log("local network only: host candidates, no servers");
    }
    else if (!servers.empty())
    {
        // Relay only, one TURN relay at a time; no STUN server is ever given to the layer.
        config.iceServers = serversForMethod(servers, method);
        config.iceTransportPolicy = rtc::TransportPolicy::relay;
        if (!config.iceServers.empty())
            log("relay method " + std::to_string(method + 1) + " of " +
                std::to_string(relayMethodCount(servers)) + ": " + describeServer(config.iceServers[0]));
    }
    if (portBegin != 0)
    {
        config.portRangeBegin = portBegin;
        config.portRangeEnd = portEnd;
    }
    config.maxMessageSize = maxMessageSize;
    config.disableAutoNegotiation = true;

    auto pc = std::make_shared<rtc::PeerConnection>(config);
    auto relayed = std::make_shared<std::atomic<int>>(0);
    const auto current = [this, gen] { return gen == generation && !stopping; };

    pc->onLocalCandidate(guarded<rtc::Candidate>(
        [this, relayed, current](rtc::Candidate c)
        {
            if (c.type == rtc::Candidate::Type::relayed)
                ++*relayed;
            if (!current())
                return;
            log("local candidate " + candidateText(c));
        }));
    std::weak_ptr<rtc::PeerConnection> weak = pc;
    pc->onIceStateChange(guarded<Ice>(
        [this, current, weak](Ice s)
        {
            if (!current())
                return;
            log(std::string("ice ") + iceName(s));
            if (s != Ice::connected && s != Ice::completed)
                return;
            iceConnected = true;
            rtc::Candidate l, r;
            if (auto conn = weak.lock(); conn && conn->getSelectedCandidatePair(&l, &r))
                log("selected pair local " + candidateText(l) + ", remote " + candidateText(r));
        }));
    pc->onSignalingStateChange(guarded<Signaling>(
        [this, current](Signaling s)
        {
            if (current())
                log(std::string("signalling ") + signalingName(s));
        }));
    pc->onGatheringStateChange(guarded<Gathering>(
        [this, relayed, method, gen, current, weak](Gathering s)
        {
            if (!current())
                return;
            log(std::string("gathering ") + gatheringName(s));
            if (s != Gathering::complete)
                return;
            if (!localOnly && !servers.empty() && *relayed == 0 && method + 1 < relayMethodCount(servers))
            {
                log("no relayed candidate on this method, trying the next one");
                std::lock_guard<std::mutex> lock(threadsMutex);
                if (!stopping)
                    threads.emplace_back([this, gen] { nextMethod(gen); });
                return;
            }
            auto conn = weak.lock();
            if (!callbacks.onLocalDescription || !conn)
                return;
            if (auto d = conn->localDescription())
            {
                const std::string text = d->generateSdp("\r\n");
                log("local description complete, candidates: " + candidateSummary(text));
                callbacks.onLocalDescription(text);
            }
        }));
    pc->onStateChange(guarded<State>(
        [this, current](State s)
        {
            if (!current())
                return;
            log(std::string("connection ") + stateName(s));
            if (s == State::disconnected)
                reportFailure("disconnected");
            else if (s == State::failed)
                reportFailure("connection failed");
            else if (s == State::closed)
                reportFailure("closed");
        }));

    std::string remote;
    {
        std::lock_guard<std::mutex> lock(mutex);
        connection = pc;
        remote = remoteDescription;
    }
    if (offerer)
    {
        auto v = pc->createDataChannel("video");
        auto i = pc->createDataChannel("input");
        {
            std::lock_guard<std::mutex> lock(mutex);
            video = v;
            input = i;
        }
        attach(v);
        attach(i);
        pc->setLocalDescription(rtc::Description::Type::offer);
        return;
    }
    pc->onDataChannel(guarded<std::shared_ptr<rtc::DataChannel>>(
        [this, current](std::shared_ptr<rtc::DataChannel> ch)
        {
            if (!current())
                return;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (ch->label() == "video")
                    video = ch;
                else if (ch->label() == "input")
                    input = ch;
                else
                    return; // a channel of any other name is never kept, so nothing it carries arrives
            }
            attach(ch);
        }));
    if (!remote.empty())
    {
        try
        {
            pc->setRemoteDescription(rtc::Description(remote, rtc::Description::Type::offer));
            pc->setLocalDescription(rtc::Description::Type::answer);
        }
        catch (const std::exception& e)
        {
            log(std::string("remote description refused: ") + e.what());
        }
    }
}

void Peer::attach(const std::shared_ptr<rtc::DataChannel>& channel)
{
    const bool isVideo = channel->label() == "video";
    channel->onOpen(guarded<>(std::function<void()>(
        [this, isVideo]
        {
            log(std::string("channel ") + (isVideo ? "video" : "input") + " open");
            countOpen(isVideo);
        })));
    if (channel->isOpen())
        countOpen(isVideo);
    channel->onClosed(guarded<>(std::function<void()>([this] { reportFailure("channel closed"); })));
    channel->onMessage(guarded<rtc::message_variant>(
        [this, isVideo](rtc::message_variant m)
        {
            const auto* bytes = std::get_if<rtc::binary>(&m);
            if (bytes == nullptr)
                return; // text messages carry nothing of ours
            const auto& handler = isVideo ? callbacks.onVideo : callbacks.onInput;
            if (handler)
                handler(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        }));
}

void Peer::countOpen(bool isVideo)
{
    auto& flag = isVideo ? videoOpen : inputOpen;
    if (flag.exchange(true))
        return;
    if (++openChannels == 2 && callbacks.onOpen)
        callbacks.onOpen();
}

void Peer::reportFailure(const char* why)
{
    if (!failureReported.exchange(true) && callbacks.onFailed)
        callbacks.onFailed(why);
}

void Peer::nextMethod(int forGeneration)
{
    std::shared_ptr<rtc::PeerConnection> old;
    std::shared_ptr<rtc::DataChannel> oldVideo, oldInput;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping || generation != forGeneration)
            return;
        ++generation;
        ++methodIndex;
        old = std::move(connection);
        oldVideo = std::move(video);
        oldInput = std::move(input);
    }
    if (oldVideo)
        oldVideo->resetCallbacks();
    if (oldInput)
        oldInput->resetCallbacks();
    if (old)
    {
        old->resetCallbacks();
        old->close();
    }
    videoOpen = false;
    inputOpen = false;
    openChannels = 0;
    if (stopping)
        return;
    try
    {
        build();
    }
    catch (const std::exception& e)
    {
        log(std::string("the next relay method could not be built: ") + e.what());
        reportFailure("connection failed");
    }
}

void Peer::setRemote(const std::string& sdp)
{
    log(std::string("remote ") + (offerer ? "answer" : "offer") +
        " received, candidates: " + candidateSummary(sdp));
    std::shared_ptr<rtc::PeerConnection> pc;
    {
        std::lock_guard<std::mutex> lock(mutex);
        remoteDescription = sdp;
        pc = connection;
    }
    if (!pc)
        return;
    try
    {
        pc->setRemoteDescription(
            rtc::Description(sdp, offerer ? rtc::Description::Type::answer : rtc::Description::Type::offer));
        if (!offerer)
            pc->setLocalDescription(rtc::Description::Type::answer);
    }
    catch (const std::exception& e)
    {
        log(std::string("remote description refused: ") + e.what());
    }
}

bool Peer::sendOn(const std::shared_ptr<rtc::DataChannel> Peer::*which, const std::vector<uint8_t>& bytes)
{
    std::shared_ptr<rtc::DataChannel> channel;
    {
        std::lock_guard<std::mutex> lock(mutex);
        channel = this->*which;
    }
    if (!channel || !channel->isOpen())
        return false;
    try
    {
        return channel->send(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size());
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool Peer::sendVideo(const std::vector<uint8_t>& bytes)
{
    return sendOn(&Peer::video, bytes);
}

bool Peer::sendInput(const std::vector<uint8_t>& bytes)
{
    return sendOn(&Peer::input, bytes);
}

size_t Peer::videoBuffered() const
{
    std::shared_ptr<rtc::DataChannel> channel;
    {
        std::lock_guard<std::mutex> lock(mutex);
        channel = video;
    }
    return channel ? channel->bufferedAmount() : 0;
}

std::string Peer::statusLine() const
{
    std::shared_ptr<rtc::PeerConnection> pc;
    size_t method = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        pc = connection;
        method = methodIndex;
    }
    if (!pc)
        return "no connection";
    std::string line = std::string("ice ") + iceName(pc->iceState()) + ", gathering " +
                       gatheringName(pc->gatheringState()) + ", connection " + stateName(pc->state()) +
                       ", channels open " + std::to_string(openChannels.load()) + " of 2";
    if (localOnly)
        return line + ", local network only";
    return line + ", relay method " + std::to_string(method + 1) + " of " +
           std::to_string(relayMethodCount(servers));
}

std::string Peer::offeredPath() const
{
    std::shared_ptr<rtc::PeerConnection> pc;
    {
        std::lock_guard<std::mutex> lock(mutex);
        pc = connection;
    }
    if (!pc)
        return {};
    const auto d = pc->localDescription();
    if (!d)
        return {};
    int relay = 0, other = 0;
    for (const auto& c : d->candidates())
        (c.type == rtc::Candidate::Type::relayed ? relay : other)++;
    if (relay > 0 && other == 0)
        return "relay only";
    return "relay " + std::to_string(relay) + ", other " + std::to_string(other);
}

} // namespace norvex::veyra::help
