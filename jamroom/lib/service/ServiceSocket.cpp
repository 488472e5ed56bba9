/*
 * Keeps a WebSocket connection to the service alive on a thread of its own. run() loops over
 * address check, token, connectOnce() and pause(); connectOnce() goes through lookup, TCP, TLS and
 * upgrade, then stays in serve() until the connection ends. Other threads set a flag or fill the
 * queue and call wake(), which posts onWake() to the loop, where queued texts move to the
 * connection's outbox and writeNext() sends them one by one. Texts that cannot be written go back
 * to the host through lose(). The Connection belongs to the loop thread, so its handlers need no
 * lock.
 */
#include "jamroom/lib/service/ServiceSocket.h"

#include "jamroom/lib/service/ConnectionDiagnostics.h"
#include "jamroom/lib/service/SocketAddress.h"
#include "jamroom/lib/service/SocketChannel.h"
#include "wire/TrustAnchors.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sstream>

namespace norvex::veyra
{

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;
using Tcp = asio::ip::tcp;

namespace
{

// Cuts the address down for the log: a port stays, while path and query are left out. Without
// "://" the host is taken to begin at the first character.
std::string hostPart(const std::string& url)
{
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t stop = url.find_first_of("/?#", start);
    return url.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
}

// The category goes with the number because error numbers are unique only within their category.
std::string errorName(const boost::system::error_code& ec)
{
    return std::string(ec.category().name()) + ":" + std::to_string(ec.value());
}

int64_t since(Clock::time_point start)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    return us > 0 ? us : 1; // a finished step is never 0, which means "not reached"
}

} // namespace

/** The state of one live connection, on the socket's loop thread alone. */
class ServiceSocket::Connection
{
public:
    struct Item
    {
        std::string text;
        // True for texts from send(): they count in waitingTexts and waitingBytes and go to lose()
        // on failure. The socket's own texts do neither.
        bool fromHost = false;
    };

    Connection(asio::io_context& ioc, asio::ssl::context& tls) : ws(ioc, tls), timer(ioc) {}

    websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws;
    asio::steady_timer timer;
    // Gathers the pieces of the message being read and is emptied once that message is complete.
    beast::flat_buffer buffer;
    // While writing is true the front item is the one being sent and must stay in place, since the
    // write reads its bytes directly.
    std::deque<Item> outbox;
    bool writing = false;
    // Set once by endConnection(); handlers that complete later check it and leave without
    // starting new work.
    bool ended = false;
    // Set by onWake() on a stop: what is in the outbox still goes out, then writeNext() ends the
    // connection.
    bool closing = false;
};

ServiceSocket::ServiceSocket(std::string serviceAddress, Hooks socketHooks)
    : ServiceSocket(std::move(serviceAddress), std::move(socketHooks), Timing{})
{
}

ServiceSocket::ServiceSocket(std::string serviceAddress, Hooks socketHooks, Timing socketTiming)
    : address(std::move(serviceAddress)), hooks(std::move(socketHooks)), timing(std::move(socketTiming)),
      io(std::make_unique<asio::io_context>(1)), lastHeard(Clock::now())
{
}

// The loop thread is joined first, so nothing on it can still use the members or the channel when
// the channel is detached.
ServiceSocket::~ServiceSocket()
{
    stop();
    std::lock_guard<std::mutex> guard(channelMutex);
    if (roomChannel)
        roomChannel->detach();
}

// A second call while the thread exists changes nothing. After stop() has joined it, a new call
// starts a fresh thread; false means the system gave no thread.
bool ServiceSocket::start()
{
    if (loop.joinable())
        return true;
    stopRequested = false;
    try
    {
        loop = std::thread([this] { run(); });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    return true;
}

// The flag is set before the wake, so the woken loop sees it. Blocks until run() has returned, so
// it must not be called from a hook on the loop thread: a thread cannot join itself.
void ServiceSocket::stop()
{
    stopRequested = true;
    wake();
    if (loop.joinable())
        loop.join();
}

void ServiceSocket::reconnect()
{
    reconnectRequested = true;
    wake();
}

// Reaches the loop in both places it can be: waitForWake() through the condition, and a running
// io_context through the posted onWake().
void ServiceSocket::wake()
{
    {
        // Taking the mutex for a moment closes a gap: a waiter that has just found the flags unset
        // is asleep before the notify comes, so the notify is not lost.
        std::lock_guard<std::mutex> guard(wakeMutex);
    }
    wakeCondition.notify_all();
    asio::post(*io, [this] { onWake(); });
}

// Returns on a stop, on a reconnect request or when the limit runs out; a wake from send() alone
// does not end the wait. The flags are left set for run() to read.
void ServiceSocket::waitForWake(std::optional<std::chrono::milliseconds> limit)
{
    std::unique_lock<std::mutex> lock(wakeMutex);
    const auto told = [this] { return stopRequested.load() || reconnectRequested.load(); };
    if (limit)
        wakeCondition.wait_for(lock, *limit, told);
    else
        wakeCondition.wait(lock, told);
}

void ServiceSocket::log(const std::string& text)
{
    if (hooks.log)
        hooks.log("veyra: " + text);
}

void ServiceSocket::report(State state)
{
    if (hooks.onState)
        hooks.onState(state, {});
}

// True means queued, not sent: a later failure is told through onUnsent. The limits cover the
// queue and the outbox together, because a text is counted until it is written or lost.
bool ServiceSocket::send(const std::string& text)
{
    if (!connected)
        return false;
    // Room for one more text: a service that stops reading must not make the queue grow without end.
    if (waitingTexts.load() >= maxQueuedTexts || waitingBytes.load() + text.size() > maxQueuedBytes)
        return false;
    // Done before the text is queued, and so before the loop thread can take it.
    noteRequest(text);
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        queue.push_back(text);
        ++waitingTexts;
        waitingBytes += text.size();
    }
    wake();
    return true;
}

// Takes a host text out of the counts and hands it back. Call it once for each text, or the counts
// that send() checks go wrong.
void ServiceSocket::lose(const std::string& text, const std::string& why)
{
    --waitingTexts;
    waitingBytes -= text.size();
    const json::Value parsed = json::Value::parse(text);
    const std::string type = parsed.get("type").asString("");
    log("request not sent (" + why + ")" + (type.empty() ? std::string() : ": " + type));
    if (hooks.onUnsent)
        hooks.onUnsent(text);
}

// The queue is swapped out under the lock and reported after it, so an onUnsent hook may call
// send() without blocking on queueMutex.
void ServiceSocket::loseQueued(const std::string& why)
{
    std::vector<std::string> taken;
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        taken.swap(queue);
    }
    for (const auto& text : taken)
        lose(text, why);
}

void ServiceSocket::pause(size_t& attempt)
{
    // The last pause repeats once the list is used up: with three entries, attempts 0 to 4 take
    // entries 0, 1, 2, 2, 2. The list needs at least one entry.
    const auto length = timing.pauses[std::min<size_t>(attempt, timing.pauses.size() - 1)];
    ++attempt;
    report(State::Waiting);
    if (timing.observePause)
        timing.observePause(length);
    waitForWake(length);
}

// Each pass makes at most one connection. A missing or refused address and a signed-out user wait
// without limit for reconnect() or stop(), as trying again by itself would change nothing; other
// failures wait for a pause.
void ServiceSocket::run()
{
    size_t attempt = 0;
    for (;;)
    {
        if (stopRequested)
            return;
        // Cleared at the head of the pass, so a request that arrives from here on cuts short this
        // pass's wait or attempt.
        reconnectRequested = false;
        SocketAddress parsed;
        if (address.empty() || !parseSocketAddress(address, parsed))
        {
            log(address.empty() ? "service socket unavailable: no service address was given"
                                : "service socket unavailable: the service address must begin with wss:// "
                                  "(the access token is never sent in the clear)");
            report(State::Unavailable);
            waitForWake(std::nullopt);
            continue;
        }
        report(State::Connecting);
        const ServiceToken token = hooks.token ? hooks.token() : ServiceToken{};
        if (token.status == 1)
        {
            report(State::SignedOut);
            waitForWake(std::nullopt);
            continue;
        }
        if (token.status != 0)
        {
            log("service connect skipped: stage=token " +
                (token.detail.empty() ? std::string("the token callback gave no usable token")
                                      : token.detail));
            pause(attempt);
            continue;
        }
        // True means the connection was up, so the next pause is again the first in the list, even
        // if the connection was lost soon after.
        if (connectOnce(token.token))
            attempt = 0;
        if (stopRequested)
            return;
        // An asked-for reconnect skips the pause and goes straight into the next pass.
        if (reconnectRequested)
        {
            report(State::Waiting);
            continue;
        }
        pause(attempt);
    }
}

// Runs on the loop thread. It reads the flags afresh instead of being told why it was posted, so
// several wakes in a row, or a late one, do no extra work.
void ServiceSocket::onWake()
{
    const bool leaving = stopRequested || reconnectRequested;
    Connection* c = active;
    if (c == nullptr)
    {
        // No connection is up yet, so a stop or reconnect cancels the step in progress and
        // connectOnce() returns early.
        if (leaving && cancelAttempt)
            cancelAttempt();
        return;
    }
    if (c->ended)
        return;
    // Leaves the queue untouched: connectOnce() reports those texts as unsent once the connection
    // has ended.
    if (reconnectRequested && !stopRequested)
    {
        endConnection(*c, "reconnect asked for");
        return;
    }
    std::vector<std::string> taken;
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        taken.swap(queue);
    }
    for (auto& text : taken)
        c->outbox.push_back({std::move(text), true});
    // Host texts are already in the outbox, so "leave" goes out after them. The closing flag keeps
    // a second wake from adding another, and the timeout bounds how long a service that does not
    // read can hold up stop().
    if (stopRequested && !c->closing)
    {
        c->closing = true;
        if (inRoom())
            c->outbox.push_back({"{\"type\":\"leave\"}", false});
        beast::get_lowest_layer(c->ws).expires_after(timing.closeTimeout);
    }
    writeNext(*c);
}

// For the socket's own texts, on the loop thread only. False when no connection is up; true means
// placed in the outbox, not written.
bool ServiceSocket::sendNow(const std::string& text)
{
    Connection* c = active;
    if (c == nullptr || c->ended)
        return false;
    c->outbox.push_back({text, false});
    writeNext(*c);
    return true;
}

// Starts the next write if none is running, since the stream allows one at a time; each completed
// write calls it again until the outbox is empty.
void ServiceSocket::writeNext(Connection& c)
{
    if (c.ended || c.writing)
        return;
    if (c.outbox.empty())
    {
        if (c.closing)
            endConnection(c, {});
        return;
    }
    c.writing = true;
    c.ws.text(true);
    c.ws.async_write(asio::buffer(c.outbox.front().text),
                     [this, &c](beast::error_code ec, size_t)
                     {
                         c.writing = false;
                         // The item stays in the outbox here, and connectOnce() passes it to
                         // lose() if it came from the host.
                         if (c.ended)
                             return;
                         Connection::Item item = std::move(c.outbox.front());
                         c.outbox.pop_front();
                         if (item.fromHost)
                         {
                             if (ec)
                             {
                                 lose(item.text, "send failed");
                             }
                             else
                             {
                                 --waitingTexts;
                                 waitingBytes -= item.text.size();
                             }
                         }
                         if (ec)
                         {
                             endConnection(c, item.text == "ping" ? "ping could not be sent" : "send failed");
                             return;
                         }
                         writeNext(c);
                     });
}

void ServiceSocket::readNext(Connection& c)
{
    // Read in pieces and count them, so a message over the limit is refused before it is read in whole
    // (whatever length its frame header claims).
    c.ws.async_read_some(c.buffer, 16384,
                         [this, &c](beast::error_code ec, size_t)
                         {
                             if (c.ended)
                                 return;
                             if (ec)
                             {
                                 std::string reason;
                                 if (ec == websocket::error::closed)
                                 {
                                     const websocket::close_reason& why = c.ws.reason();
                                     reason = "closed by the service";
                                     if (why.code != websocket::close_code::none)
                                         reason += ", code " + std::to_string(static_cast<int>(why.code));
                                     if (!why.reason.empty())
                                         reason +=
                                             ", " + std::string(why.reason.data(),
                                                                std::min<size_t>(why.reason.size(), 80));
                                 }
                                 else
                                 {
                                     reason = "read failed, " + errorName(ec) + " (" + ec.message() + ")";
                                 }
                                 endConnection(c, reason);
                                 return;
                             }
                             lastHeard = Clock::now();
                             // Checked after every piece, so the buffer holds at most the limit
                             // plus one piece of 16384 bytes. A message of exactly the limit is
                             // accepted.
                             if (c.buffer.size() > maxMessageBytes)
                             {
                                 endConnection(c, "a message over 1 MiB was refused");
                                 return;
                             }
                             if (c.ws.is_message_done())
                             {
                                 const std::string text = beast::buffers_to_string(c.buffer.data());
                                 c.buffer.consume(c.buffer.size());
                                 // The service sends texts alone; a binary message is no text (nobody
                                 // checked its bytes as UTF-8) and reaches neither the lobby nor the room.
                                 if (c.ws.got_binary())
                                     log("a binary message of " + std::to_string(text.size()) +
                                         " bytes was refused (the service sends texts)");
                                 else
                                     onText(text);
                             }
                             if (!c.ended)
                                 readNext(c);
                         });
}

// One timer serves both the next ping and the silence limit, set to whichever comes first and
// armed again after each firing.
void ServiceSocket::armTimer(Connection& c)
{
    const auto nextPing = lastPingSent + timing.ping;
    // One millisecond past the limit: the rule is "more than", and an exact hit would spin.
    const auto silentAt = lastHeard + timing.silence + std::chrono::milliseconds(1);
    // Say ping is 20 s and silence 50 s, with the last ping at 100 s and the last message at 60 s:
    // the timer fires at 110.001 s, before the ping due at 120 s. If something was heard at 105 s
    // meanwhile, it only arms again.
    c.timer.expires_at(std::min(nextPing, silentAt));
    c.timer.async_wait(
        [this, &c](beast::error_code ec)
        {
            if (ec || c.ended)
                return;
            const auto now = Clock::now();
            if (now >= lastPingSent + timing.ping)
            {
                lastPingSent = now;
                sendNow("ping");
            }
            const auto heard = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastHeard);
            if (heard > timing.silence)
            {
                endConnection(c, "nothing heard for " + std::to_string(heard.count() / 1000) + " s");
                return;
            }
            armTimer(c);
        });
}

// Can be called from any handler, more than once; the first call counts. Closing the socket makes
// the pending read and write complete with an error, which lets io->run() in serve() run out of
// work and return.
void ServiceSocket::endConnection(Connection& c, const std::string& reason)
{
    if (c.ended)
        return;
    c.ended = true;
    if (closeReason.empty())
        closeReason = reason;
    c.timer.cancel();
    beast::error_code ignored;
    beast::get_lowest_layer(c.ws).socket().close(ignored);
}

// Returns true only if the connection came up and has since ended; false for a failed or cancelled
// attempt. The handlers hold references to locals here, so each io->run() must finish its work
// before this returns.
bool ServiceSocket::connectOnce(const std::string& token)
{
    SocketAddress where;
    parseSocketAddress(address, where);

    asio::ssl::context tls(asio::ssl::context::tls_client);
    const TrustAnchors& anchors = trustAnchors();
    beast::error_code ec;
    if (!anchors.file.empty())
        tls.load_verify_file(anchors.file, ec);
    else if (!anchors.bundle.empty())
        tls.add_certificate_authority(asio::buffer(anchors.bundle), ec);
    else
        tls.set_default_verify_paths(ec);
    tls.set_verify_mode(asio::ssl::verify_peer);

    if (!announced)
    {
        announced = true;
        std::string text = "service socket: connecting to " + hostPart(address) + ", trust anchors: ";
        if (anchors.file.empty() && anchors.bundle.empty())
            text += "OpenSSL default";
        else
            text += anchors.source +
                    (anchors.count >= 1 ? " (" + std::to_string(anchors.count) + " certificates)" : "");
        log(text);
    }

    io->restart();
    Connection c(*io, tls);
    SSL* ssl = c.ws.next_layer().native_handle();
    setTlsPeerName(ssl, where.host);

    AttemptFailure failure;
    const auto started = Clock::now();
    Tcp::resolver resolver(*io);
    asio::steady_timer deadline(*io);
    // Refers to locals of this call, so it is set back to null on every way out before they go.
    cancelAttempt = [&]
    {
        resolver.cancel();
        beast::get_lowest_layer(c.ws).cancel();
    };
    // Runs one asynchronous step to its end. run() leaves the context stopped, so it must be
    // restarted before the next step.
    const auto runStep = [&]
    {
        io->run();
        io->restart();
    };
    const auto fail = [&](const beast::error_code& error)
    {
        cancelAttempt = nullptr;
        // A cancelled attempt is no failure of the service and is not logged as one.
        if (stopRequested || reconnectRequested)
            return false;
        failure.error = errorName(error);
        failure.message = error.message();
        log("service connect failed: " + describeFailure(failure));
        return false;
    };

    Tcp::resolver::results_type endpoints;
    deadline.expires_after(timing.connectTimeout);
    deadline.async_wait(
        [&](beast::error_code waitError)
        {
            if (!waitError)
                resolver.cancel();
        });
    resolver.async_resolve(where.host, where.port,
                           [&](beast::error_code error, Tcp::resolver::results_type r)
                           {
                               ec = error;
                               endpoints = std::move(r);
                               // Without this the timer would stay pending and runStep() would not
                               // return until the full connect timeout.
                               deadline.cancel();
                           });
    runStep();
    if (ec)
        return fail(ec);
    failure.nameLookupUs = since(started);

    // Counted from the start of the attempt, so lookup, connect, TLS and upgrade share one time
    // budget: with 10 s in all, a lookup of 4 s leaves 6 s for the rest.
    beast::get_lowest_layer(c.ws).expires_at(started + timing.connectTimeout);
    beast::get_lowest_layer(c.ws).async_connect(endpoints, [&](beast::error_code error, const Tcp::endpoint&)
                                                { ec = error; });
    runStep();
    if (ec)
    {
        // Only the system category carries an errno; a timeout, for instance, has a category of
        // its own and leaves osErrno at 0.
        if (ec.category() == boost::system::system_category())
            failure.osErrno = ec.value();
        return fail(ec);
    }
    failure.connectUs = since(started);

    c.ws.next_layer().async_handshake(asio::ssl::stream_base::client,
                                      [&](beast::error_code error) { ec = error; });
    runStep();
    if (ec)
    {
        failure.tlsVerify = SSL_get_verify_result(ssl);
        failure.detail = ec.message();
        return fail(ec);
    }
    failure.tlsUs = since(started);

    const bool verbose = verboseFromEnvironment();
    const std::string deviceId = hooks.deviceId;
    c.ws.set_option(websocket::stream_base::decorator(
        [&, verbose, deviceId](websocket::request_type& request)
        {
            request.set(beast::http::field::user_agent, "Veyra");
            request.set(beast::http::field::authorization, "Bearer " + token);
            if (!deviceId.empty())
            {
                request.set("x-veyra-mirror", "1");
                request.set("x-veyra-device", percentEncode(deviceId, "-._"));
            }
            if (verbose)
            {
                std::ostringstream text;
                text << request.base();
                for (const auto& line : headerLogLines("> ", text.str()))
                    log(line);
            }
        }));
    websocket::response_type response;
    c.ws.async_handshake(response, where.hostHeader, where.target,
                         [&](beast::error_code error) { ec = error; });
    runStep();
    // Logged before the error check, so the headers of a refused upgrade are shown too.
    if (verbose)
    {
        std::ostringstream text;
        text << response.base();
        for (const auto& line : headerLogLines("< ", text.str()))
            log(line);
    }
    if (ec)
    {
        failure.httpStatus = static_cast<int>(response.result_int());
        return fail(ec);
    }
    cancelAttempt = nullptr;
    // Catches a request that came as the last step finished, before anyone is told of a
    // connection.
    if (stopRequested || reconnectRequested)
        return false;

    // Lifts the connect deadline, which would otherwise end the live connection; from here
    // armTimer() watches for silence.
    beast::get_lowest_layer(c.ws).expires_never();
    c.ws.read_message_max(0); // the reader counts the pieces itself
    c.ws.control_callback([this](websocket::frame_type, beast::string_view) { lastHeard = Clock::now(); });

    // A send() that passed its connected check just as the last connection ended may have queued a
    // text since; it is reported, not sent on this connection.
    loseQueued("the connection was new");
    closeReason.clear();
    lastHeard = Clock::now();
    // Must be set before sendNow(), which refuses without an active connection. Host texts can
    // only follow "rooms" and the first ping, as connected is still false.
    active = &c;
    sendNow("{\"type\":\"rooms\"}");
    reportedRtt = 0;
    lastPingSent = Clock::now();
    sendNow("ping");
    connected = true;
    // Only now: whoever hears of the connection may send at once.
    report(State::Connected);
    log("service socket connected");
    channelState(1, {});

    serve(c);

    // Cleared first so that send() refuses new texts, then the outbox is reported before the
    // queue, which keeps the order in which the host sent them.
    connected = false;
    for (auto& item : c.outbox)
        if (item.fromHost)
            lose(item.text, closeReason.empty() ? "the connection ended" : closeReason);
    c.outbox.clear();
    loseQueued(closeReason.empty() ? "the connection ended" : closeReason);
    active = nullptr;
    // Not needed on a stop, as run() then returns instead of connecting again.
    if (!stopRequested)
        armRejoin();
    clearRoom();
    log("service socket closed" + (closeReason.empty() ? std::string() : " (" + closeReason + ")"));
    channelState(2, {});
    return true;
}

// Blocks for the life of the connection. It returns when no handler is left, so the caller may
// then destroy the Connection that they refer to.
void ServiceSocket::serve(Connection& c)
{
    // Asked for while connecting: handled now that the connection is up.
    if (stopRequested || reconnectRequested)
        asio::post(*io, [this] { onWake(); });
    readNext(c);
    armTimer(c);
    io->run();
    io->restart();
}

} // namespace norvex::veyra
