/*
 * Runs the customer's side of a help session as a phase machine moved by the user's calls, the
 * service's text messages and a timer. The public calls that change the session post their work to
 * the worker, while status() answers from a snapshot. A session with a code goes from asking
 * through codeShown and deciding to connecting, where "accepted" makes the peer; a mirror request
 * needs no code and enters at deciding or connecting.
 */
#include "remotehelp/lib/CustomerSession.h"

namespace norvex::veyra::help
{

CustomerSession::CustomerSession(Channel& c, Sender& s, Hooks h, Options o)
    : SessionCore(c, std::move(h), o, {connecting, connected, reconnecting, ended}), sender(s)
{
    listen([this](const std::string& text) { incoming(text); });
}

CustomerSession::~CustomerSession()
{
    // Called here and not left to the base: once this destructor's body is over, helperName and
    // snapshot are destroyed and overrides such as dropPeer() no longer reach this class.
    closeDown();
}

void CustomerSession::open()
{
    worker.post(
        [this]
        {
            // What the last session left is cleared before the new request goes out. A localOnly
            // kept from a mirror request would let startPeer() go on without ICE servers.
            dropPeer();
            code.clear();
            helperName.clear();
            paused = false;
            localOnly = false;
            path.clear();
            sender.paused.store(false);
            connectedAt = 0;
            limit = Limit{};
            // A failed send must end the attempt here, as tick() has no time-out for asking.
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
            // Tested on the worker, not in the caller: the request may have timed out between the
            // user's click and this point.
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
            // With no active session the call only returns the phase to idle, and the service is
            // told nothing.
            if (!active())
            {
                setPhase(idle);
                return;
            }
            log("help: ended by this side");
            channel.send(message("helpEnd"));
            dropPeer();
            setPhase(ended, EndDetail::endedHere);
        });
}

void CustomerSession::setPaused(bool on)
{
    sender.paused.store(on);
    worker.post(
        [this, on]
        {
            paused = on;
            announce();
        });
}

CustomerSession::Status CustomerSession::status()
{
    // All fields come from one copy, and the seconds left are worked out at the time of the call,
    // so a countdown moves without a new publish().
    const Snapshot s = taken(snapshot);
    const int64_t now = nowMillis();
    Status out;
    fillStatus(s, out, now);
    out.code = s.code;
    out.helperName = s.helperName;
    out.codeSecondsLeft = secondsLeft(options.codeLifetime, s.codeAt, now);
    out.requestSecondsLeft = secondsLeft(options.answerTime, s.requestAt, now);
    out.paused = s.paused;
    return out;
}

void CustomerSession::publish()
{
    std::lock_guard<std::mutex> lock(mutex);
    // The values follow Snapshot's declared order after its base; swapping code with helperName,
    // or codeAt with requestAt, would still compile.
    snapshot = Snapshot{published(), code, helperName, paused, codeAt, requestAt};
}

void CustomerSession::dropPeer()
{
    // The number given to the old peer's callbacks in makePeer() no longer matches from here on.
    ++generation;
    stopTimer();
    // The sender lets go before the peer is destroyed, since begin() gave it only a raw pointer.
    sender.reset();
    peer.reset();
}

void CustomerSession::startPictures(bool)
{
    sender.begin(peer.get());
}

void CustomerSession::holdPictures()
{
    sender.reset();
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
    // Tested ahead of the branches below, where a shown code would let it pass for a helper's
    // request.
    if (state == "request" && msg.get("mirror").asBool(false))
    {
        if (active())
        {
            log("help: a device asked to control this one while it is busy");
            channel.send(busyDecline());
        }
        else
            beginMirror(msg);
        return;
    }
    if (followLimit(state, msg) || followEnd(state, msg, false))
        return;
    // Each state counts only in the phase that waits for it: a repeated "code" does not restart
    // the countdown, and a second request cannot replace helperName while the user decides.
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
    // Unless "paired" is true the user is asked first; a paired device goes straight to
    // connecting, but the peer still waits for the service's "accepted".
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
        // Set again after accept() or beginMirror(), so time counted from it leaves out the wait
        // for the service's answer.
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
    // tick() hands this text to retrySignal(), so the old peer's offer must not outlive it.
    pendingOffer.clear();
    Peer::Callbacks callbacks = peerCallbacks(g, "offer", pendingOffer);
    callbacks.onInput = [this](const uint8_t* data, size_t size) { sender.onMessage(data, size); };
    peer.reset();
    buildPeer(true, std::move(callbacks));
}

void CustomerSession::tick()
{
    const int64_t now = nowMillis();
    if (phase == connecting || phase == reconnecting)
        retrySignal(pendingOffer, "offer");
    switch (phase)
    {
        case codeShown:
            // With a codeLifetime of 300, 299 seconds gone leave 1 and keep the code; 300 leave 0
            // and end it.
            if (options.codeLifetime - secondsSince(codeAt, now) <= 0)
                endWith(EndDetail::codeExpired);
            break;
        case deciding:
            if (options.answerTime - secondsSince(requestAt, now) <= 0)
            {
                log("help: the request was not answered in 60 s");
                endWith(EndDetail::notAnswered, "helpDecline");
            }
            break;
        case connecting:
            checkConnectTime(now);
            break;
        case connected:
            sender.statsTick();
            sender.refine();
            break;
        case reconnecting:
            // A new peer is made only when none is left, so later ticks do not disturb an attempt
            // under way.
            if (!gaveUpReconnecting(now) && !peer)
                makePeer();
            break;
        default:
            stopTimer();
            break;
    }
}

} // namespace norvex::veyra::help
