/*
 * Drives the helper's side: it asks the service for a session, waits for acceptance, and answers
 * each offer from the customer with a new peer whose data goes to the receiver. The public
 * requests only post to the worker, where the phases run from joining through joined and accepted
 * to connected, with reconnecting after a loss. Two things are shared with other threads: the
 * status snapshot under the mutex, and peerForInput under peerUse, through which the receiver
 * sends input.
 */
#include "remotehelp/lib/HelperSession.h"

namespace norvex::veyra::help
{

HelperSession::HelperSession(Channel& c, Receiver& r, Hooks h, Options o)
    : SessionCore(c, std::move(h), o, {accepted, connected, reconnecting, ended}), receiver(r)
{
    // The send function is in place before listen lets the first text in. It may be called with no
    // peer and then returns false.
    receiver.setSend([this](const std::vector<uint8_t>& bytes) { return sendToCustomer(bytes); });
    listen([this](const std::string& text) { incoming(text); });
}

HelperSession::~HelperSession()
{
    // After closeDown the peer pointer is null, so a late send fails quietly until the next line
    // removes the function that captures this session.
    closeDown();
    receiver.setSend({});
}

bool HelperSession::sendToCustomer(const std::vector<uint8_t>& bytes)
{
    // The shared lock is held through sendInput, so the peer cannot be destroyed in the middle of
    // a send: whoever destroys it first needs this lock alone.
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
    // Back to 0 so that the next open peer counts as a first connection and starts the pictures
    // anew instead of only lifting the hold.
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
    // Set after the send, yet no reply can overtake it: replies are handled as later tasks on this
    // same worker.
    setPhase(joining);
}

void HelperSession::end()
{
    worker.post(
        [this]
        {
            // Ending twice, or while idle, sends nothing and keeps the earlier end detail.
            if (!active())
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
            announce();
        });
}

HelperSession::Status HelperSession::status()
{
    // One copy keeps the fields from the same moment, while the seconds are worked out at the time
    // of the call, so countdowns move on without a new publish.
    const Snapshot s = taken(snapshot);
    const int64_t now = nowMillis();
    Status out;
    fillStatus(s, out, now);
    out.peerName = s.peerName;
    out.answerSecondsLeft = secondsLeft(options.answerTime, s.joinedAt, now);
    return out;
}

void HelperSession::publish()
{
    std::lock_guard<std::mutex> lock(mutex);
    snapshot = Snapshot{published(), peerName, joinedAt};
}

void HelperSession::destroyPeer()
{
    {
        // Taking the lock alone waits for a running send to finish, and later sends find null. It
        // is released before the peer is destroyed, so teardown never holds it.
        std::unique_lock<std::shared_mutex> lock(peerUse);
        peerForInput = nullptr;
    }
    peer.reset();
}

void HelperSession::dropPeer()
{
    // Raised first, so callbacks of this peer that are still queued do nothing.
    ++generation;
    stopTimer();
    {
        std::unique_lock<std::shared_mutex> lock(peerUse);
        peerForInput = nullptr;
    }
    receiver.stop();
    peer.reset();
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
        // An offer while connected means the old peer is finished: lost() moves to reconnecting
        // and holds the pictures before the answer builds the next one.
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
        // Declined in every phase; the session under way here is not touched.
        channel.send(busyDecline());
        return;
    }
    if (followLimit(state, msg) || followEnd(state, msg, true))
        return;
    if (state == "joined" && phase == joining)
    {
        peerName = help::text(msg.get("peer"), "name");
        // Set before setPhase, which publishes it for the answer countdown.
        joinedAt = now;
        startTimer([this] { tick(); });
        log("help: joined, waiting for the other person to accept");
        setPhase(joined);
    }
    else if (state == "ice" && !localOnly)
    {
        // These must arrive before the offer: without servers, answer() ends the session unless it
        // is a mirror or host-only is allowed.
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
}

void HelperSession::answer(const std::string& sdp)
{
    if (!localOnly && iceServers.empty() && !options.allowHostOnly)
    {
        // The customer waits for an answer that never comes unless it is told.
        endWith(EndDetail::noPeer);
        return;
    }
    // The new number comes before the old peer is destroyed, so anything it still posts is stale.
    // A kept answer belongs to the previous offer and is discarded with it.
    const int g = ++generation;
    pendingAnswer.clear();
    destroyPeer();
    Peer::Callbacks callbacks = peerCallbacks(g, "answer", pendingAnswer);
    callbacks.onVideo = [this](const uint8_t* data, size_t size) { receiver.onVideoMessage(data, size); };
    callbacks.onInput = [this](const uint8_t* data, size_t size) { receiver.onControlMessage(data, size); };
    // On failure the phase stays as it is, and the running timer ends the session when the connect
    // or reconnect time is up.
    if (!buildPeer(false, std::move(callbacks)))
        return;
    {
        // Input can find the new peer before setRemote hands it the offer.
        std::unique_lock<std::shared_mutex> lock(peerUse);
        peerForInput = peer.get();
    }
    peer->setRemote(sdp);
}

void HelperSession::startPictures(bool first)
{
    if (first)
        receiver.begin();
    else
        receiver.setHeld(false);
}

void HelperSession::holdPictures()
{
    receiver.setHeld(true);
    // Needed because tick() turns the timer off while connected.
    startTimer([this] { tick(); });
}

void HelperSession::tick()
{
    const int64_t now = nowMillis();
    if (phase == accepted || phase == reconnecting)
        retrySignal(pendingAnswer, "answer");
    switch (phase)
    {
        case joined:
            // With the default of 60, 59,999 ms leave 1 s and the wait goes on; 60,000 ms leave 0
            // and the session ends.
            if (options.answerTime - secondsSince(joinedAt, now) <= 0)
            {
                log("help: no answer in 60 s");
                endWith(EndDetail::notAnswered);
            }
            break;
        case accepted:
            checkConnectTime(now);
            break;
        case reconnecting:
            gaveUpReconnecting(now);
            break;
        default:
            // Reached when no time limit is being watched, such as on the first tick after
            // connecting.
            stopTimer();
            break;
    }
}

} // namespace norvex::veyra::help
