/*
 * Keeps one room's signalling WebSocket connected from a thread of its own. The run loop makes
 * every connection, waits out the backoff, sends pings and gives up on a silent service, while the
 * socket's callbacks record what happened and wake it. A lost socket is set aside by closedStep
 * and closed later by releaseRetired. The mutex guards the socket, the retired list, the backoff
 * and the ping times, and is let go before calls into a socket. A refusal from the service stops
 * further attempts until stop and start are called.
 */
#include "jamroom/lib/signal/SignallingClient.h"

#include "jamroom/lib/service/SocketAddress.h"
#include "jamroom/lib/signal/WebSocket.h"

#include <algorithm>

namespace norvex::veyra
{

SignallingClient::SignallingClient(const Config& c, std::string tag, StateFunction onState,
                                   MessageFunction onMessage)
    : SignallingClient(c, std::move(tag), std::move(onState), std::move(onMessage), Timing{})
{
}

SignallingClient::SignallingClient(const Config& c, std::string tag, StateFunction onState,
                                   MessageFunction onMessage, Timing clientTiming)
    : config(c), joinTag(std::move(tag)), stateFunction(std::move(onState)),
      messageFunction(std::move(onMessage)), timing(std::move(clientTiming))
{
}

// stop returns at once when the client is not running, so the retired sockets are released here as
// well.
SignallingClient::~SignallingClient()
{
    stop();
    releaseRetired();
    stateFunction = nullptr;
    messageFunction = nullptr;
}

std::string SignallingClient::encode(const std::string& text)
{
    return percentEncode(text, "-._~");
}

std::string SignallingClient::address(const std::string& serviceBase, const std::string& roomId,
                                      const std::string& localId, const std::string& tag,
                                      const std::string& token)
{
    std::string base = serviceBase;
    if (base.rfind("https://", 0) == 0)
        base = "wss://" + base.substr(8);
    else if (base.rfind("http://", 0) == 0)
        base = "ws://" + base.substr(7);
    std::string out = base + "/ws?room=" + encode(roomId) + "&id=" + encode(localId) + "&s=" + encode(tag);
    if (!token.empty())
        out += "&token=" + encode(token);
    return out;
}

// From 0 the waits grow 500, 1000, 2000, 4000, 8000 and then stay at 15000.
int64_t SignallingClient::nextBackoff(int64_t b) noexcept
{
    return std::clamp<int64_t>(2 * b, 500, 15000);
}

// Counts in units of timing.millisecond, so shorter units make the client's clock run faster: with
// a count of 100, 1000 microseconds pass as 10 ms. The waits in run scale the same way.
int64_t SignallingClient::nowMs() const
{
    const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() /
           timing.millisecond.count();
}

void SignallingClient::report(TransportListener::Signalling state, const std::string& detail)
{
    if (stateFunction)
        stateFunction(state, detail);
}

void SignallingClient::start()
{
    if (running.load())
        return;
    refused.store(false);
    {
        std::lock_guard<std::mutex> guard(lock);
        reconnect = true;
        backoff = 0;
    }
    // Set before the thread exists, since run ends as soon as it finds this false.
    running.store(true);
    thread = std::thread([this] { run(); });
}

// Joins the client's thread, so it must not be called from that thread, on which the connecting
// report runs.
void SignallingClient::stop()
{
    if (!running.exchange(false))
        return;
    std::shared_ptr<WebSocket> current;
    {
        // Taking the lock after running was cleared means the loop is either already waiting, and
        // gets the wake below, or will still see the change. With the socket moved out, a late
        // closedStep finds no match and does nothing.
        std::lock_guard<std::mutex> guard(lock);
        reconnect = false;
        current = std::move(socket);
    }
    wake.notify_all();
    if (current)
    {
        current->resetCallbacks();
        current->close();
    }
    if (thread.joinable())
        thread.join();
    // A connection the thread made while this stop began is ended too.
    {
        std::lock_guard<std::mutex> guard(lock);
        if (socket)
            retired.push_back(std::move(socket));
    }
    open.store(false);
    current.reset();
    releaseRetired();
}

void SignallingClient::releaseRetired()
{
    std::vector<std::shared_ptr<WebSocket>> gone;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Swapped out so that the sockets are closed without the lock, which their callbacks also
        // take.
        gone.swap(retired);
    }
    for (auto& old : gone)
    {
        old->resetCallbacks();
        old->close();
    }
}

bool SignallingClient::send(const json::Value& value)
{
    std::shared_ptr<WebSocket> current;
    {
        std::lock_guard<std::mutex> guard(lock);
        current = socket;
    }
    // The socket is stored before its connection opens, so having one is not enough. The copied
    // pointer keeps it alive through the send.
    if (!current || !open.load())
        return false;
    return current->send(value.write());
}

void SignallingClient::connect()
{
    report(TransportListener::Signalling::connecting, {});
    auto fresh = std::make_shared<WebSocket>();
    // The callbacks are stored in the socket itself; a shared pointer in them would keep it alive
    // for good.
    std::weak_ptr<WebSocket> weak = fresh;
    fresh->onOpen(
        [this, weak]
        {
            const auto self = weak.lock();
            if (!self)
                return;
            {
                std::lock_guard<std::mutex> guard(lock);
                // An open from a socket that has since been replaced or stopped is ignored.
                if (socket != self)
                    return;
                backoff = 0;
                // Counting the opening as a pong gives the service the full silence time before
                // its first answer.
                lastPong = lastPing = nowMs();
            }
            open.store(true);
            wake.notify_all(); // the thread now keeps the link alive
            report(TransportListener::Signalling::connected, {});
        });
    fresh->onMessage(
        [this, weak](const std::string& data, bool binary)
        {
            if (!binary && weak.lock())
                onText(data);
        });
    fresh->onClosed(
        [this, weak]
        {
            if (const auto self = weak.lock())
                closedStep(self);
        });
    fresh->onError(
        [this, weak](const std::string&)
        {
            if (const auto self = weak.lock())
                closedStep(self);
        });
    std::shared_ptr<WebSocket> previous;
    {
        std::lock_guard<std::mutex> guard(lock);
        previous = std::move(socket);
        // Stored before open is called, because the callbacks act only for the socket held here.
        socket = fresh;
    }
    if (previous)
        previous->resetCallbacks();
    previous.reset();
    try
    {
        fresh->open(
            address(config.serviceBase, config.roomId, config.localId, joinTag, config.signallingToken));
    }
    catch (const std::exception&)
    {
        // A failure to start counts as a closed connection, so the usual backoff and retry follow.
        closedStep(fresh);
    }
}

void SignallingClient::onText(const std::string& text)
{
    if (text == "pong")
    {
        std::lock_guard<std::mutex> guard(lock);
        lastPong = nowMs();
        return;
    }
    const json::Value message = json::Value::parse(text);
    if (message.kind != json::Value::object)
        return;
    if (message.get("type").asString({}) == "refused")
    {
        // The connection is not closed here; the flag keeps closedStep from asking for another one
        // when it ends.
        refused.store(true);
        const json::Value& reason = message.get("reason");
        report(TransportListener::Signalling::refused,
               reason.kind == json::Value::string ? reason.text : std::string("refused"));
        return;
    }
    if (messageFunction)
        messageFunction(message);
}

void SignallingClient::closedStep(const std::shared_ptr<WebSocket>& which)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // An error and a close may both arrive for one socket; the second finds it gone and
        // reports nothing.
        if (socket != which)
            return;
        // This may run inside the socket's own callback, so closing it is left to releaseRetired.
        retired.push_back(std::move(socket));
        if (running.load() && !refused.load())
            reconnect = true;
    }
    open.store(false);
    if (running.load() && !refused.load())
        report(TransportListener::Signalling::reconnecting, {});
    wake.notify_all();
}

void SignallingClient::run()
{
    const auto length = [this](int64_t ms) { return ms * timing.millisecond; };
    std::unique_lock<std::mutex> guard(lock);
    while (running.load())
    {
        if (reconnect)
        {
            reconnect = false;
            // The current value is waited and the next one stored: a first start or a loss after a
            // good connection retries at once, then after 500 ms, 1000 ms and so on.
            const int64_t b = backoff;
            backoff = nextBackoff(b);
            if (timing.waitObserver)
                timing.waitObserver(b);
            // Other wakes do not shorten the pause; it ends early only when stop clears running.
            if (b > 0 && wake.wait_for(guard, length(b), [this] { return !running.load(); }))
                break;
            // connect, releaseRetired and the callbacks take this same mutex, which cannot be
            // locked twice by one thread.
            guard.unlock();
            releaseRetired();
            connect();
            guard.lock();
        }
        else if (open.load() && socket)
        {
            const int64_t now = nowMs();
            if (now - lastPong > timing.silenceMs)
            {
                // A silent service counts as a lost connection; the socket itself reports nothing.
                auto silent = socket;
                guard.unlock();
                // Callbacks go first so that this close is not reported by the socket too;
                // closedStep is called directly instead.
                silent->resetCallbacks();
                silent->close();
                closedStep(silent);
                guard.lock();
            }
            else
            {
                if (now - lastPing >= timing.pingMs)
                {
                    // Noted before the lock is let go, so the next ping is timed from this one
                    // even if the send is slow.
                    lastPing = now;
                    auto current = socket;
                    guard.unlock();
                    current->send("ping");
                    guard.lock();
                }
                // Sleeps until the next ping is due, but at least 50 ms so that an overdue ping
                // cannot make the loop spin: with 30 ms left it waits 50.
                const int64_t waitMs = std::max<int64_t>(lastPing + timing.pingMs - nowMs(), 50);
                wake.wait_for(guard, length(waitMs));
            }
        }
        else
            wake.wait(guard);
    }
}

} // namespace norvex::veyra
