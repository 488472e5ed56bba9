#include "remotehelp/lib/CustomerSession.h"

namespace norvex::veyra::help
{

CustomerSession::CustomerSession(Channel& c, Sender& s, Hooks h, Options o)
    : SessionCore(c, std::move(h), o), sender(s)
{
    listen([this](const std::string& text) { incoming(text); });
}

CustomerSession::~CustomerSession()
{
    shutDown();
    if (phase != idle && phase != ended)
        channel.send(message("helpEnd"));
    dropPeer();
}

void CustomerSession::open()
{
    worker.post(
        [this]
        {
            dropPeer();
            code.clear();
            helperName.clear();
            paused = false;
            localOnly = false;
            path.clear();
            sender.paused.store(false);
            connectedAt = 0;
            limit = Limit{};
            if (!channel.send(message("helpOpen")))
            {
                setPhase(ended, EndDetail::serviceUnreachable);
                return;
            }
            log("help: asked for a code");
            setPhase(asking);
        });
}

void CustomerSession::accept()
{
    worker.post(
        [this]
        {
            if (phase != deciding)
                return;
            log("help: accepted " + helperName);
            channel.send(message("helpAccept"));
            acceptedAt = nowMillis();
            setPhase(connecting);
        });
}

void CustomerSession::decline()
{
    worker.post(
        [this]
        {
            if (phase != deciding)
                return;
            log("help: declined " + helperName);
            channel.send(message("helpDecline"));
            dropPeer();
            setPhase(ended, EndDetail::declined);
        });
}

void CustomerSession::end()
{
    worker.post(
        [this]
        {
            if (phase != idle && phase != ended)
            {
                log("help: ended by this side");
                channel.send(message("helpEnd"));
                dropPeer();
                setPhase(ended, EndDetail::endedHere);
                return;
            }
            phase = idle;
            endDetail = 0;
            clearTexts();
            publish();
            if (hooks.changed)
                hooks.changed();
        });
}

void CustomerSession::setPaused(bool on)
{
    sender.paused.store(on);
    worker.post(
        [this, on]
        {
            paused = on;
            publish();
            if (hooks.changed)
                hooks.changed();
        });
}

CustomerSession::Status CustomerSession::status()
{
    Snapshot s;
    {
        std::lock_guard<std::mutex> lock(mutex);
        s = snapshot;
    }
    const int64_t now = nowMillis();
    Status out;
    fillStatus(s, out, s.phase == connected || s.phase == reconnecting, now);
    out.code = s.code;
    out.helperName = s.helperName;
    out.codeSecondsLeft = secondsLeft(options.codeLifetime, s.codeAt, now);
    out.requestSecondsLeft = secondsLeft(options.answerTime, s.requestAt, now);
    out.paused = s.paused;
    return out;
}

void CustomerSession::clearTexts()
{
    endReason.clear();
    refusedReason.clear();
    detailText.clear();
}

void CustomerSession::publish()
{
    std::lock_guard<std::mutex> lock(mutex);
    snapshot =
        Snapshot{phase,     code, helperName, endDetail, endReason,   refusedReason, detailText, paused,
                 localOnly, path, codeAt,     requestAt, connectedAt, lostAt,        limit};
}

void CustomerSession::setPhase(int p, int detail)
{
    phase = p;
    endDetail = p == ended ? detail : 0;
    if (p != ended)
        clearTexts();
    else if (detail == EndDetail::notSameNetwork || detail == EndDetail::localNetworkBlocked)
        detailText = localNetworkText(detail, endReason.empty(), helperName);
    publish();
    if (hooks.changed)
        hooks.changed();
}

void CustomerSession::dropPeer()
{
    ++generation;
    stopTimer();
    sender.reset();
    peer.reset();
}

void CustomerSession::endWith(int detail)
{
    channel.send(message(detail == EndDetail::notAnswered ? "helpDecline" : "helpEnd"));
    dropPeer();
    setPhase(ended, detail);
}

void CustomerSession::incoming(const std::string& text)
{
    const json::Value msg = json::Value::parse(text);
    const std::string type = help::text(msg, "type");
    if (type == "helpSig")
    {
        if ((phase == connecting || phase == reconnecting) && peer)
        {
            const json::Value& data = msg.get("data");
            if (help::text(data, "kind") == "answer")
                peer->setRemote(help::text(data, "sdp"));
        }
        return;
    }
    if (type != "help")
        return;
    const std::string state = help::text(msg, "state");
    const auto now = nowMillis();
    if (state == "request" && msg.get("mirror").asBool(false))
    {
        if (phase != idle && phase != ended)
        {
            log("help: a device asked to control this one while it is busy");
            channel.send(busyDecline());
        }
        else
            beginMirror(msg);
        return;
    }
    if ((state == "limit" || state == "extended") &&
        (phase == connecting || phase == connected || phase == reconnecting))
    {
        followLimit(limit, state, msg);
        setPhase(phase);
        return;
    }
    if (state == "code" && phase == asking)
    {
        code = help::text(msg, "code");
        codeAt = now;
        startTimer([this] { tick(); });
        iceServers = parseIceServers(msg);
        log("help: code issued, " + describeIceServers(iceServers));
        setPhase(codeShown);
    }
    else if (state == "request" && phase == codeShown)
    {
        helperName = help::text(msg.get("helper"), "name");
        requestAt = now;
        log("help: request from " + helperName);
        setPhase(deciding);
    }
    else if (state == "accepted" && phase == connecting)
        startPeer(msg);
    else if (state == "ended")
    {
        const bool active = phase != idle && phase != ended;
        const std::string reason = help::text(msg, "reason");
        log("help: ended by the service or the other side (" + reason + ")");
        dropPeer();
        if (!active)
            return;
        endReason = reason;
        setPhase(ended, endedDetail(reason, false));
    }
    else if (state == "refused")
    {
        log("help: refused (" + help::text(msg, "reason") + ")");
        dropPeer();
        refusedReason = help::text(msg, "reason");
        detailText = help::text(msg, "detail");
        setPhase(ended, EndDetail::refused);
    }
}

void CustomerSession::beginMirror(const json::Value& msg)
{
    dropPeer();
    code.clear();
    localOnly = true;
    path.clear();
    helperName = help::text(msg.get("helper"), "name");
    paused = false;
    sender.paused.store(false);
    connectedAt = 0;
    limit = Limit{};
    iceServers.clear();
    requestAt = nowMillis();
    startTimer([this] { tick(); });
    if (!msg.get("paired").asBool(false))
    {
        log("help: a device asks to control this one");
        setPhase(deciding);
        return;
    }
    log("help: a device allowed before asks to control this one");
    channel.send(message("helpAccept"));
    acceptedAt = nowMillis();
    setPhase(connecting);
}

void CustomerSession::startPeer(const json::Value& msg)
{
    limit.apply("accepted", msg, nowMillis());
    if (localOnly || !iceServers.empty() || options.allowHostOnly)
    {
        acceptedAt = nowMillis();
        startTimer([this] { tick(); });
        makePeer();
        return;
    }
    // The helper waits for an offer that never comes unless it is told.
    endWith(EndDetail::noPeer);
}

void CustomerSession::makePeer()
{
    const int g = ++generation;
    pendingOffer.clear();
    Peer::Callbacks callbacks = peerCallbacks(
        g,
        [this](const std::string& sdp)
        {
            sendSignal(signal("offer", sdp), pendingOffer, "offer");
            log(localOnly ? "help: local network gathered, offer sent"
                          : "help: relay path gathered, offer sent");
        },
        [this] { onConnected(); }, [this](const std::string& why) { lost(why); },
        [this] { return phase == ended; });
    callbacks.onInput = [this](const uint8_t* data, size_t size) { sender.onMessage(data, size); };
    peer.reset();
    try
    {
        peer = std::make_unique<Peer>(true, iceServers, std::move(callbacks), 0, 0, localOnly);
    }
    catch (const std::exception& e)
    {
        log(std::string("help: the connection could not be built (") + e.what() + ")");
    }
}

void CustomerSession::onConnected()
{
    if (!peer)
        return;
    logConnected(*peer);
    path = localOnly ? "lan" : "relay";
    sender.begin(peer.get());
    if (connectedAt == 0)
        connectedAt = nowMillis();
    phase = connected;
    endDetail = 0;
    clearTexts();
    publish();
    if (hooks.changed)
        hooks.changed();
}

void CustomerSession::lost(const std::string& reason)
{
    log("help: connection closed (" + reason + ")");
    if (phase == connected)
    {
        lostAt = nowMillis();
        sender.reset();
        phase = reconnecting;
        endDetail = 0;
        clearTexts();
        publish();
        if (hooks.changed)
            hooks.changed();
    }
    else if (phase != reconnecting)
    {
        connectionFailed();
        return;
    }
    ++generation;
    peer.reset();
}

void CustomerSession::connectionFailed()
{
    const int detail = failConnection(peer.get(), localOnly);
    dropPeer();
    setPhase(ended, detail);
}

void CustomerSession::tick()
{
    const int64_t now = nowMillis();
    if (phase == connecting || phase == reconnecting)
        retrySignal(pendingOffer, "offer");
    switch (phase)
    {
        case codeShown:
            if (options.codeLifetime - secondsSince(codeAt, now) <= 0)
                endWith(EndDetail::codeExpired);
            break;
        case deciding:
            if (options.answerTime - secondsSince(requestAt, now) <= 0)
            {
                log("help: the request was not answered in 60 s");
                endWith(EndDetail::notAnswered);
            }
            break;
        case connecting:
            if (secondsSince(acceptedAt, now) >= options.connectTime)
            {
                logNoConnection(peer.get());
                connectionFailed();
            }
            break;
        case connected:
            sender.statsTick();
            sender.refine();
            break;
        case reconnecting:
            if (options.reconnectTime - secondsSince(lostAt, now) < 1)
            {
                log("help: gave up getting the connection back (30 s)");
                endWith(EndDetail::notReconnected);
            }
            else if (!peer)
                makePeer();
            break;
        default:
            stopTimer();
            break;
    }
}

} // namespace norvex::veyra::help
