#include "remotehelp/lib/HelperSession.h"

namespace norvex::veyra::help
{

HelperSession::HelperSession(Channel& c, Receiver& r, Hooks h, Options o)
    : SessionCore(c, std::move(h), o), receiver(r)
{
    receiver.setSend([this](const std::vector<uint8_t>& bytes) { return sendToCustomer(bytes); });
    listen([this](const std::string& text) { incoming(text); });
}

HelperSession::~HelperSession()
{
    shutDown();
    if (phase != idle && phase != ended)
        channel.send(message("helpEnd"));
    dropPeer();
    receiver.setSend({});
}

bool HelperSession::sendToCustomer(const std::vector<uint8_t>& bytes)
{
    std::shared_lock<std::shared_mutex> lock(peerUse);
    return peerForInput != nullptr && peerForInput->sendInput(bytes);
}

void HelperSession::join(const std::string& code)
{
    worker.post([this, code] { start("helpJoin", "code", trim(code), false); });
}

void HelperSession::mirrorStart(const std::string& device)
{
    worker.post([this, device] { start("mirrorStart", "device", device, true); });
}

void HelperSession::start(const char* type, const char* key, const std::string& value, bool mirror)
{
    dropPeer();
    peerName.clear();
    refusedReason.clear();
    connectedAt = 0;
    limit = Limit{};
    localOnly = mirror;
    path.clear();
    if (!channel.send(message(type, {{key, value}})))
    {
        setPhase(ended, EndDetail::serviceUnreachable);
        return;
    }
    log(mirror ? "mirror: asking to control another device" : "help: joining a session");
    setPhase(joining);
}

void HelperSession::end()
{
    worker.post(
        [this]
        {
            if (phase == idle || phase == ended)
                return;
            log("help: ended by this side");
            channel.send(message("helpEnd"));
            dropPeer();
            setPhase(ended, EndDetail::endedHere);
        });
}

void HelperSession::reset()
{
    worker.post(
        [this]
        {
            dropPeer();
            peerName.clear();
            refusedReason.clear();
            endReason.clear();
            detailText.clear();
            limit = Limit{};
            phase = idle;
            endDetail = 0;
            publish();
            if (hooks.changed)
                hooks.changed();
        });
}

HelperSession::Status HelperSession::status()
{
    Snapshot s;
    {
        std::lock_guard<std::mutex> lock(mutex);
        s = snapshot;
    }
    const int64_t now = nowMillis();
    Status out;
    fillStatus(s, out, s.phase == connected || s.phase == reconnecting, now);
    out.peerName = s.peerName;
    out.answerSecondsLeft = secondsLeft(options.answerTime, s.joinedAt, now);
    return out;
}

void HelperSession::publish()
{
    std::lock_guard<std::mutex> lock(mutex);
    snapshot = Snapshot{phase,     endDetail, peerName, endReason,   refusedReason, detailText,
                        localOnly, path,      joinedAt, connectedAt, lostAt,        limit};
}

void HelperSession::setPhase(int p, int detail)
{
    phase = p;
    endDetail = p == ended ? detail : 0;
    if (p != ended)
    {
        endReason.clear();
        detailText.clear();
        refusedReason.clear();
    }
    else if (detail == EndDetail::notSameNetwork || detail == EndDetail::localNetworkBlocked)
        detailText = localNetworkText(detail, endReason.empty(), peerName);
    publish();
    if (hooks.changed)
        hooks.changed();
}

void HelperSession::destroyPeer()
{
    {
        std::unique_lock<std::shared_mutex> lock(peerUse);
        peerForInput = nullptr;
    }
    peer.reset();
}

void HelperSession::dropPeer()
{
    ++generation;
    stopTimer();
    {
        std::unique_lock<std::shared_mutex> lock(peerUse);
        peerForInput = nullptr;
    }
    receiver.stop();
    peer.reset();
}

void HelperSession::endWith(int detail)
{
    channel.send(message("helpEnd"));
    dropPeer();
    setPhase(ended, detail);
}

void HelperSession::incoming(const std::string& text)
{
    const json::Value msg = json::Value::parse(text);
    const std::string type = help::text(msg, "type");
    if (type == "helpSig")
    {
        if (phase != accepted && phase != connected && phase != reconnecting)
            return;
        const json::Value& data = msg.get("data");
        if (help::text(data, "kind") != "offer")
            return;
        if (phase == connected)
            lost("a new offer arrived");
        answer(help::text(data, "sdp"));
        return;
    }
    if (type != "help")
        return;
    const std::string state = help::text(msg, "state");
    const int64_t now = nowMillis();
    if (state == "request" && msg.get("mirror").asBool(false))
    {
        channel.send(busyDecline());
        return;
    }
    if ((state == "limit" || state == "extended") &&
        (phase == accepted || phase == connected || phase == reconnecting))
    {
        followLimit(limit, state, msg);
        setPhase(phase);
        return;
    }
    if (state == "joined" && phase == joining)
    {
        peerName = help::text(msg.get("peer"), "name");
        joinedAt = now;
        startTimer([this] { tick(); });
        log("help: joined, waiting for the other person to accept");
        setPhase(joined);
    }
    else if (state == "ice" && !localOnly)
    {
        iceServers = parseIceServers(msg);
        log("help: " + describeIceServers(iceServers));
    }
    else if (state == "accepted" && phase == joined)
    {
        log("help: accepted");
        limit.apply(state, msg, now);
        acceptedAt = now;
        startTimer([this] { tick(); });
        setPhase(accepted);
    }
    else if (state == "ended")
    {
        const bool active = phase != idle && phase != ended;
        const std::string reason = help::text(msg, "reason");
        log("help: ended by the service or the other side (" + reason + ")");
        dropPeer();
        if (!active)
            return;
        endReason = reason;
        setPhase(ended, endedDetail(reason, true));
    }
    else if (state == "refused")
    {
        log("help: refused (" + help::text(msg, "reason") + ")");
        refusedReason = help::text(msg, "reason");
        detailText = help::text(msg, "detail");
        dropPeer();
        setPhase(ended, EndDetail::refused);
    }
}

void HelperSession::answer(const std::string& sdp)
{
    if (!localOnly && iceServers.empty() && !options.allowHostOnly)
    {
        // The customer waits for an answer that never comes unless it is told.
        endWith(EndDetail::noPeer);
        return;
    }
    const int g = ++generation;
    pendingAnswer.clear();
    destroyPeer();
    Peer::Callbacks callbacks = peerCallbacks(
        g,
        [this](const std::string& description)
        {
            sendSignal(signal("answer", description), pendingAnswer, "answer");
            log(localOnly ? "help: local network gathered, answer sent"
                          : "help: relay path gathered, answer sent");
        },
        [this] { onConnected(); }, [this](const std::string& why) { lost(why); },
        [this] { return phase == ended; });
    callbacks.onVideo = [this](const uint8_t* data, size_t size) { receiver.onVideoMessage(data, size); };
    callbacks.onInput = [this](const uint8_t* data, size_t size) { receiver.onControlMessage(data, size); };
    try
    {
        peer = std::make_unique<Peer>(false, iceServers, std::move(callbacks), 0, 0, localOnly);
    }
    catch (const std::exception& e)
    {
        log(std::string("help: the connection could not be built (") + e.what() + ")");
        return;
    }
    {
        std::unique_lock<std::shared_mutex> lock(peerUse);
        peerForInput = peer.get();
    }
    peer->setRemote(sdp);
}

void HelperSession::onConnected()
{
    if (!peer)
        return;
    logConnected(*peer);
    path = localOnly ? "lan" : "relay";
    if (connectedAt == 0)
    {
        receiver.begin();
        connectedAt = nowMillis();
    }
    else
        receiver.setHeld(false);
    setPhase(connected);
}

void HelperSession::lost(const std::string& reason)
{
    log("help: connection closed (" + reason + ")");
    if (phase == connected)
    {
        lostAt = nowMillis();
        receiver.setHeld(true);
        startTimer([this] { tick(); });
        setPhase(reconnecting);
    }
    else if (phase != reconnecting)
    {
        connectionFailed();
        return;
    }
    ++generation;
    destroyPeer();
}

void HelperSession::connectionFailed()
{
    const int detail = failConnection(peer.get(), localOnly);
    dropPeer();
    setPhase(ended, detail);
}

void HelperSession::tick()
{
    const int64_t now = nowMillis();
    if (phase == accepted || phase == reconnecting)
        retrySignal(pendingAnswer, "answer");
    switch (phase)
    {
        case joined:
            if (options.answerTime - secondsSince(joinedAt, now) <= 0)
            {
                log("help: no answer in 60 s");
                endWith(EndDetail::notAnswered);
            }
            break;
        case accepted:
            if (secondsSince(acceptedAt, now) >= options.connectTime)
            {
                logNoConnection(peer.get());
                connectionFailed();
            }
            break;
        case reconnecting:
            if (options.reconnectTime - secondsSince(lostAt, now) <= 0)
            {
                log("help: gave up getting the connection back (30 s)");
                endWith(EndDetail::notReconnected);
            }
            break;
        default:
            stopTimer();
            break;
    }
}

} // namespace norvex::veyra::help
