#include "remotehelp/lib/HelpSession.h"

#include "remotehelp/lib/ChannelMessages.h"

namespace norvex::veyra::help
{

SessionCore::SessionCore(Channel& c, Hooks h, Options o) : channel(c), hooks(std::move(h)), options(o) {}

void SessionCore::listen(std::function<void(const std::string&)> incoming)
{
    channel.setHandler([this, incoming = std::move(incoming)](const std::string& text)
                       { worker.post([incoming, text] { incoming(text); }); });
}

void SessionCore::shutDown()
{
    alive->store(false);
    channel.setHandler({});
    worker.stop();
}

void SessionCore::log(const std::string& line) const
{
    if (hooks.log)
        hooks.log(line);
}

void SessionCore::postFor(int g, std::function<void()> f)
{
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
    const int left = limit - secondsSince(t, now);
    return left > 0 ? left : 0;
}

Peer::Callbacks SessionCore::peerCallbacks(int g, std::function<void(const std::string&)> described,
                                           std::function<void()> opened,
                                           std::function<void(const std::string&)> failed,
                                           std::function<bool()> ended)
{
    Peer::Callbacks c;
    c.onLocalDescription = [this, g, described](const std::string& sdp)
    { postFor(g, [described, sdp] { described(sdp); }); };
    c.onOpen = [this, g, opened] { postFor(g, opened); };
    c.onFailed = [this, g, failed, ended](const std::string& why)
    {
        postFor(g,
                [failed, ended, why]
                {
                    if (!ended())
                        failed(why);
                });
    };
    c.onLog = hooks.log;
    return c;
}

void SessionCore::sendSignal(const std::string& text, std::string& pending, const char* kind)
{
    if (channel.send(text))
    {
        pending.clear();
        return;
    }
    pending = text;
    log(std::string("help: the service cannot be reached right now, the ") + kind +
        " goes as soon as it is back");
}

void SessionCore::retrySignal(std::string& pending, const char* kind)
{
    if (pending.empty() || !channel.send(pending))
        return;
    pending.clear();
    log(std::string("help: the service is back, ") + kind + " sent");
}

int SessionCore::failConnection(const Peer* peer, bool localOnly)
{
    if (!localOnly)
    {
        channel.send(message("helpEnd"));
        return EndDetail::noConnection;
    }
    const bool blocked = peer != nullptr && peer->localNetworkBlocked();
    log(blocked ? "help: this system did not let the app use the local network"
                : "help: the two devices could not connect over the local network");
    channel.send(message("helpEnd", {{"reason", blocked ? "local_network_blocked" : "not_same_network"}}));
    return blocked ? EndDetail::localNetworkBlocked : EndDetail::notSameNetwork;
}

void SessionCore::logConnected(const Peer& peer)
{
    const std::string offered = peer.offeredPath();
    log("help: connected, candidates offered: " + (offered.empty() ? std::string("unknown") : offered));
}

void SessionCore::logNoConnection(const Peer* peer)
{
    log("help: no connection after " + std::to_string(options.connectTime) + " s (" +
        (peer != nullptr ? peer->statusLine() : std::string("no peer")) + ")");
}

void SessionCore::followLimit(Limit& limit, const std::string& state, const json::Value& msg)
{
    const std::string line = limit.apply(state, msg, nowMillis());
    if (!line.empty())
        log(line);
}

SessionCore::LimitFigures SessionCore::limitFigures(const Limit& limit, bool counts, int64_t now)
{
    return {limit.limit, limit.warned && counts, limit.warned ? limit.secondsLeft(now) : 0};
}

} // namespace norvex::veyra::help
