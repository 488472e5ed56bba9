/*
 * Keeps a help session's working state on one worker thread: channel texts and peer events are
 * posted there as tasks, so those members are used without a lock and other threads read only a
 * published snapshot. A phase change passes through setPhase, which settles the end texts,
 * publishes the snapshot and then calls the changed hook. Losing an open peer raises the
 * generation and waits for a new peer, while a failure before the first connection ends the
 * session. The endings drop the peer before they set the final phase.
 */
#include "remotehelp/lib/HelpSession.h"

#include "remotehelp/lib/ChannelMessages.h"

namespace norvex::veyra::help
{

SessionCore::SessionCore(Channel& c, Hooks h, Options o, Phases p)
    : channel(c), hooks(std::move(h)), options(o), phases(p)
{
}

void SessionCore::listen(std::function<void(const std::string&)> incoming)
{
    // The handler captures this, so it has to be removed before the session goes; shutDown does
    // that.
    channel.setHandler([this, incoming = std::move(incoming)](const std::string& text)
                       { worker.post([incoming, text] { incoming(text); }); });
}

void SessionCore::shutDown()
{
    // The flag falls first, so a postFor task that starts after this does nothing; with the
    // handler gone no new text is queued while the worker stops.
    alive->store(false);
    channel.setHandler({});
    worker.stop();
}

void SessionCore::closeDown()
{
    // With the worker stopped, phase and peer can be read from the destroying thread. A side must
    // call this in its own destructor, because dropPeer is pure virtual here and the override is
    // gone once the base destructor runs.
    shutDown();
    if (active())
        channel.send(message("helpEnd"));
    dropPeer();
}

void SessionCore::log(const std::string& line) const
{
    if (hooks.log)
        hooks.log(line);
}

void SessionCore::postFor(int g, std::function<void()> f)
{
    // The generation is compared when the task runs, not when it is posted: a callback of
    // generation 3 still queued when lost() moves on to 4 is discarded. The task holds its own
    // share of the flag and tests it before it touches the session.
    worker.post(
        [this, flag = alive, g, f = std::move(f)]
        {
            if (flag->load() && g == generation)
                f();
        });
}

void SessionCore::startTimer(std::function<void()> tick)
{
    worker.setTimer(1000, std::move(tick));
}

void SessionCore::stopTimer()
{
    worker.setTimer(0, {});
}

int SessionCore::secondsLeft(int limit, int64_t t, int64_t now)
{
    // Whole elapsed seconds are taken off: with a limit of 30 and 12,400 ms gone, 12 count and 18
    // are left; after 31 s the result is 0, not -1.
    const int left = limit - secondsSince(t, now);
    return left > 0 ? left : 0;
}

void SessionCore::setPhase(int p, int detail)
{
    phase = p;
    endDetail = p == phases.ended ? detail : 0;
    // The final phase leaves the texts alone, so a caller must fill them before it calls setPhase;
    // any other phase wipes what an earlier end left behind.
    if (p != phases.ended)
    {
        endReason.clear();
        refusedReason.clear();
        detailText.clear();
    }
    else if (detail == EndDetail::notSameNetwork || detail == EndDetail::localNetworkBlocked)
        detailText = localNetworkText(detail, endReason.empty(), otherName());
    announce();
}

void SessionCore::announce()
{
    // The snapshot comes first so that a hook which asks for the status already sees the new
    // phase.
    publish();
    if (hooks.changed)
        hooks.changed();
}

void SessionCore::endWith(int detail, const char* type)
{
    channel.send(message(type));
    dropPeer();
    setPhase(phases.ended, detail);
}

Peer::Callbacks SessionCore::peerCallbacks(int g, const char* kind, std::string& pending)
{
    Peer::Callbacks c;
    c.onLocalDescription = [this, g, kind, &pending](const std::string& sdp)
    {
        // Only the task on the worker touches pending, which is held by reference and so must live
        // as long as the session.
        postFor(g,
                [this, kind, &pending, sdp]
                {
                    const std::string text = signal(kind, sdp);
                    if (channel.send(text))
                        pending.clear();
                    else
                    {
                        pending = text;
                        log(std::string("help: the service cannot be reached right now, the ") + kind +
                            " goes as soon as it is back");
                    }
                    log(std::string(localOnly ? "help: local network gathered, "
                                              : "help: relay path gathered, ") +
                        kind + " sent");
                });
    };
    c.onOpen = [this, g] { postFor(g, [this] { onConnected(); }); };
    c.onFailed = [this, g](const std::string& why)
    {
        postFor(g,
                [this, why]
                {
                    if (phase != phases.ended)
                        lost(why);
                });
    };
    c.onLog = hooks.log;
    return c;
}

bool SessionCore::buildPeer(bool offering, Peer::Callbacks callbacks)
{
    try
    {
        // If the constructor throws, the assignment never happens and peer keeps what it held.
        peer = std::make_unique<Peer>(offering, iceServers, std::move(callbacks), 0, 0, localOnly);
        return true;
    }
    catch (const std::exception& e)
    {
        log(std::string("help: the connection could not be built (") + e.what() + ")");
        return false;
    }
}

void SessionCore::retrySignal(std::string& pending, const char* kind)
{
    // A failed send leaves the text in place, so the next call tries it again.
    if (pending.empty() || !channel.send(pending))
        return;
    pending.clear();
    log(std::string("help: the service is back, ") + kind + " sent");
}

void SessionCore::connectionFailed()
{
    int detail = EndDetail::noConnection;
    if (!localOnly)
        channel.send(message("helpEnd"));
    else
    {
        // The peer has to be asked before dropPeer destroys it; without a peer the failure counts
        // as not being on the same network.
        const bool blocked = peer != nullptr && peer->localNetworkBlocked();
        log(blocked ? "help: this system did not let the app use the local network"
                    : "help: the two devices could not connect over the local network");
        channel.send(
            message("helpEnd", {{"reason", blocked ? "local_network_blocked" : "not_same_network"}}));
        detail = blocked ? EndDetail::localNetworkBlocked : EndDetail::notSameNetwork;
    }
    dropPeer();
    setPhase(phases.ended, detail);
}

void SessionCore::onConnected()
{
    if (!peer)
        return;
    const std::string offered = peer->offeredPath();
    log("help: connected, candidates offered: " + (offered.empty() ? std::string("unknown") : offered));
    path = localOnly ? "lan" : "relay";
    // This must run before connectedAt is filled, because 0 there is what marks the first
    // connection.
    startPictures(connectedAt == 0);
    // A reconnection keeps the first time.
    if (connectedAt == 0)
        connectedAt = nowMillis();
    setPhase(phases.connected);
}

void SessionCore::lost(const std::string& reason)
{
    log("help: connection closed (" + reason + ")");
    // When a replacement peer fails while already reconnecting, neither branch applies: lostAt
    // stays, so the reconnect time runs from the first loss and is not extended by each attempt.
    if (phase == phases.connected)
    {
        lostAt = nowMillis();
        holdPictures();
        setPhase(phases.reconnecting);
    }
    else if (phase != phases.reconnecting)
    {
        connectionFailed();
        return;
    }
    // Raising the generation silences the old peer's queued callbacks. destroyPeer is used rather
    // than dropPeer because the timer must go on to measure the reconnect time.
    ++generation;
    destroyPeer();
}

void SessionCore::checkConnectTime(int64_t now)
{
    // With the default of 25, 24,999 ms count as 24 s and the wait goes on; at 25,000 ms the
    // session ends.
    if (secondsSince(acceptedAt, now) < options.connectTime)
        return;
    log("help: no connection after " + std::to_string(options.connectTime) + " s (" +
        (peer != nullptr ? peer->statusLine() : std::string("no peer")) + ")");
    connectionFailed();
}

bool SessionCore::gaveUpReconnecting(int64_t now)
{
    if (options.reconnectTime - secondsSince(lostAt, now) > 0)
        return false;
    log("help: gave up getting the connection back (30 s)");
    endWith(EndDetail::notReconnected);
    return true;
}

bool SessionCore::followLimit(const std::string& state, const json::Value& msg)
{
    if ((state != "limit" && state != "extended") ||
        (phase != phases.connecting && phase != phases.connected && phase != phases.reconnecting))
        return false;
    const std::string line = limit.apply(state, msg, nowMillis());
    if (!line.empty())
        log(line);
    // Setting the same phase again publishes the new limit and calls the changed hook.
    setPhase(phase);
    return true;
}

bool SessionCore::followEnd(const std::string& state, const json::Value& msg, bool helperSide)
{
    if (state == "ended")
    {
        // An end that arrives when the session is idle or already over still drops the peer, but
        // leaves the phase and the reason shown earlier untouched.
        const bool wasActive = active();
        const std::string reason = help::text(msg, "reason");
        log("help: ended by the service or the other side (" + reason + ")");
        dropPeer();
        if (!wasActive)
            return true;
        // Stored before setPhase, which publishes it and picks the local-network text by whether
        // this reason is empty.
        endReason = reason;
        setPhase(phases.ended, endedDetail(reason, helperSide));
        return true;
    }
    if (state != "refused")
        return false;
    log("help: refused (" + help::text(msg, "reason") + ")");
    dropPeer();
    refusedReason = help::text(msg, "reason");
    detailText = help::text(msg, "detail");
    setPhase(phases.ended, EndDetail::refused);
    return true;
}

SessionCore::Published SessionCore::published() const
{
    // The values follow the order in which Published declares its members, so both must change
    // together. No lock is taken here; publish holds the mutex around the call.
    return {phase,     endDetail, endReason,   refusedReason, detailText,
            localOnly, path,      connectedAt, lostAt,        limit};
}

} // namespace norvex::veyra::help
