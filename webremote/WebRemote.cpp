#include "webremote/WebRemote.h"

#include "engine/OutsideJson.h"
#include "platform/FileReplace.h"
#include "platform/OutsideFile.h"
#include "platform/StandardFolders.h"
#include "webremote/PinProtection.h"
#include "webremote/RemoteCommand.h"

#include <TessaroWebRemotePage.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include <sys/resource.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace
{
juce::String hexOf(const unsigned char* bytes, size_t size)
{
    return juce::String::toHexString(bytes, (int) size, 0).toLowerCase();
}

juce::String randomHex(size_t bytes)
{
    std::vector<unsigned char> data(bytes);
    if (!PinProtection::randomBytes(data.data(), data.size()))
        return {};
    return hexOf(data.data(), data.size());
}

bool isHexDigest(const juce::String& text)
{
    return text.length() == 64 && text.containsOnly("0123456789abcdef");
}

bool isSixDigits(const juce::String& text)
{
    return text.length() == 6 && text.containsOnly("0123456789");
}

juce::String statusText(int status)
{
    switch (status)
    {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        default:
            return "Error";
    }
}

using HttpRequest = http::request<http::string_body>;

/** Bytes from a phone as text: UTF-8 when they are, else read as the framework reads such files, so a
    request that ends inside a character never leaves a broken one for string operations to step over
    (past the text's end). */
juce::String textOf(const void* data, size_t size)
{
    return juce::String::createStringFromData(data, (int) size);
}

/** The parts of a parsed request that the routes read. */
void fillRequest(const HttpRequest& message, WebRemote::Request& request)
{
    request.method = juce::String(std::string(message.method_string()));
    request.path = textOf(message.target().data(), message.target().size());
    request.body = textOf(message.body().data(), message.body().size());
    for (auto& field : message)
        request.headers[juce::String(std::string(field.name_string())).trim().toLowerCase()] =
            textOf(field.value().data(), field.value().size()).trim();
}

bool isIpv4Literal(const juce::String& host)
{
    auto parts = juce::StringArray::fromTokens(host, ".", "");
    if (parts.size() != 4)
        return false;
    for (auto& part : parts)
        if (part.isEmpty() || part.length() > 3 || !part.containsOnly("0123456789") ||
            part.getIntValue() > 255)
            return false;
    return true;
}
} // namespace

// The listening side: the io context that serves every socket, the acceptor and its retry timer.
struct WebRemote::Listener
{
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer retry{io};
};

/** One accepted connection: the request, then either one answer or a WebSocket link. Every handler runs
    on the server's one io thread; only the route's work goes to the pool. */
class WebRemote::Connection : public std::enable_shared_from_this<WebRemote::Connection>
{
public:
    Connection(WebRemote& server, tcp::socket socket, std::string address)
        : owner(server), stream(std::move(socket)), tick(stream.get_executor()),
          peerAddress(std::move(address)), since(juce::Time::getMillisecondCounter())
    {
        const std::lock_guard<std::mutex> guard(owner.connectionsLock);
        owner.connections.push_back(this);
        ++owner.perAddress[peerAddress];
    }

    ~Connection()
    {
        if (linkReserved)
            owner.releaseLink();
        const std::lock_guard<std::mutex> guard(owner.connectionsLock);
        auto& list = owner.connections;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (auto found = owner.perAddress.find(peerAddress);
            found != owner.perAddress.end() && --found->second <= 0)
            owner.perAddress.erase(found);
    }

    void begin()
    {
        peer = juce::String(peerAddress);
        if (!WebRemote::isPrivateAddress(peer))
            return answer({403, "text/plain", "Forbidden"});
        parser.emplace();
        parser->header_limit(maxHeaderBytes);
        parser->body_limit(maxBodyBytes);
        stream.expires_after(std::chrono::milliseconds(owner.requestLimitMs));
        http::async_read(stream, buffer, *parser,
                         [self = shared_from_this()](beast::error_code e, size_t) { self->onRequest(e); });
    }

    /** Ends whatever is under way; the pending operations finish as aborted. */
    void shutdown()
    {
        beast::error_code ec;
        ended = true;
        waiting = false;
        tick.cancel();
        if (ws != nullptr)
            beast::get_lowest_layer(*ws).socket().close(ec);
        else
            stream.socket().close(ec);
    }

    const std::string& address() const noexcept { return peerAddress; }
    /** Still waiting for its request: the only state in which it may give its place to another. */
    bool isWaiting() const noexcept { return waiting; }
    juce::uint32 openedAt() const noexcept { return since; }

private:
    void onRequest(beast::error_code ec)
    {
        waiting = false;
        if (ec)
            return shutdown();
        fillRequest(parser->get(), request);
        request.peer = peer;

        if (request.method == "GET" && request.path.upToFirstOccurrenceOf("?", false, false) == "/ws")
            return upgrade();
        // Files and the settings are the pool's to touch, so a slow disk never holds the other sockets.
        auto pool = owner.pool.get();
        auto home = owner.listener;
        pool->add(
            [self = shared_from_this(), home]() mutable
            {
                auto a = self->owner.route(self->request);
                // The last hold on the connection goes with the call, so it ends on the io thread.
                asio::post(home->io, [self = std::move(self), a] { self->answerLater(a); });
            });
    }

    void answerLater(const Answer& a)
    {
        if (a.delayMs <= 0)
            return answer(a);
        tick.expires_after(std::chrono::milliseconds(a.delayMs));
        tick.async_wait(
            [self = shared_from_this(), a](beast::error_code e)
            {
                if (e)
                    return self->shutdown();
                self->answer(a);
            });
    }

    void answer(const Answer& a)
    {
        response.version(11);
        response.result((unsigned) a.status);
        response.reason(statusText(a.status).toStdString());
        response.set(http::field::content_type, a.type.toStdString());
        response.set(http::field::cache_control, "no-store");
        response.set(http::field::connection, "close");
        response.set("X-Content-Type-Options", "nosniff");
        response.set("X-Frame-Options", "DENY");
        response.body() = a.body.toStdString();
        response.prepare_payload();
        response.keep_alive(false);
        stream.expires_after(std::chrono::milliseconds(owner.requestLimitMs));
        http::async_write(stream, response,
                          [self = shared_from_this()](beast::error_code, size_t)
                          {
                              beast::error_code ignored;
                              self->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                              self->stream.socket().close(ignored);
                          });
    }

    void upgrade()
    {
        juce::String presented;
        for (auto& part :
             juce::StringArray::fromTokens(request.path.fromFirstOccurrenceOf("?", false, false), "&", ""))
            if (part.startsWith("t="))
                presented = juce::URL::removeEscapeChars(part.substring(2));
        if (!owner.isHostAllowed(request))
            return answer({403, "text/plain", "Forbidden"});
        if (!owner.isTokenValid(presented))
            return answer({401, "application/json", WebRemote::jsonField("error", "PIN needed")});
        if (!websocket::is_upgrade(parser->get()) || request.header("sec-websocket-key").isEmpty() ||
            !owner.reserveLink())
            return answer({400, "text/plain", "Bad request"});
        linkReserved = true;
        token = presented;
        ws = std::make_unique<websocket::stream<beast::tcp_stream>>(std::move(stream));
        beast::get_lowest_layer(*ws).expires_never();
        websocket::stream_base::timeout timeouts;
        timeouts.handshake_timeout = std::chrono::seconds(3);
        // A phone that vanished without a close frame answers no ping, so its place is free again soon.
        timeouts.idle_timeout = std::chrono::milliseconds(owner.linkIdleMs);
        timeouts.keep_alive_pings = true;
        ws->set_option(timeouts);
        ws->read_message_max(65536);
        ws->async_accept(parser->get(),
                         [self = shared_from_this()](beast::error_code e)
                         {
                             if (e)
                                 return self->shutdown();
                             self->serveWebSocket();
                         });
    }

    /** Serves the accepted link until it ends: frames are read as they come, and the tick pushes the
        state and looks after the link. */
    void serveWebSocket()
    {
        readFrame();
        onTick({});
    }

    void readFrame()
    {
        ws->async_read(frames,
                       [self = shared_from_this()](beast::error_code e, size_t)
                       {
                           if (e)
                               return self->shutdown();
                           if (self->ws->got_text())
                           {
                               if (!self->owner.isTokenValid(self->token))
                                   return self->shutdown();
                               const auto data = self->frames.cdata();
                               const auto command = WebRemote::commandOf(data.data(), data.size());
                               if (!command.isVoid())
                                   self->owner.dispatchCommand(command);
                           }
                           self->frames.consume(self->frames.size());
                           self->readFrame();
                       });
    }

    void onTick(beast::error_code ec)
    {
        // A tick whose wait had already completed when the link ended still comes, and as a success: the
        // cancel no longer reached it. Set again, it would keep the ended link and its place for good.
        if (ended)
            return;
        if (ec || owner.stopping.load())
            return shutdown();
        const auto now = juce::Time::getMillisecondCounter();
        if (writing && now - writeStarted > stalledWriteMs)
            return shutdown();
        const int version = owner.stateVersion.load();
        if (!writing && (version != pushedVersion || now - lastPush > 1000))
        {
            if (!owner.isTokenValid(token))
                return shutdown();
            pushedVersion = version;
            lastPush = now;
            {
                const juce::ScopedLock sl(owner.lock);
                outgoing = owner.stateText.toStdString();
            }
            if (!outgoing.empty())
            {
                writing = true;
                writeStarted = now;
                ws->text(true);
                ws->async_write(asio::buffer(outgoing),
                                [self = shared_from_this()](beast::error_code e, size_t)
                                {
                                    self->writing = false;
                                    if (e)
                                        self->shutdown();
                                });
            }
        }
        tick.expires_after(std::chrono::milliseconds(owner.linkTickMs));
        tick.async_wait([self = shared_from_this()](beast::error_code e) { self->onTick(e); });
    }

    /** A phone that takes no state for this long is dropped, so it holds no pool thread. */
    static constexpr juce::uint32 stalledWriteMs = 10000;

    WebRemote& owner;
    beast::tcp_stream stream;
    beast::flat_buffer buffer, frames;
    std::optional<http::request_parser<http::string_body>> parser;
    http::response<http::string_body> response;
    Request request;
    juce::String peer, token;
    std::unique_ptr<websocket::stream<beast::tcp_stream>> ws;
    asio::steady_timer tick;
    std::string outgoing;
    bool writing = false, linkReserved = false, waiting = true, ended = false;
    juce::uint32 writeStarted = 0, lastPush = 0;
    int pushedVersion = -1;
    const std::string peerAddress;
    const juce::uint32 since;
};

bool WebRemote::parseRequest(const void* data, size_t size, Request& request)
{
    http::request_parser<http::string_body> parser;
    parser.header_limit(maxHeaderBytes);
    parser.body_limit(maxBodyBytes);
    parser.eager(true);
    const auto* bytes = static_cast<const char*>(data);
    size_t used = 0;
    beast::error_code ec;
    while (!parser.is_done())
    {
        // The parser takes what it can of the rest; taking nothing means the rest is too short.
        const auto taken = parser.put(asio::buffer(bytes + used, size - used), ec);
        used += taken;
        if (ec == http::error::need_more)
            ec = {};
        if (ec || taken == 0)
            return false;
    }
    request = {};
    fillRequest(parser.get(), request);
    return true;
}

juce::var WebRemote::commandOf(const void* data, size_t size)
{
    auto command = OutsideJson::parse(textOf(data, size));
    if (command.getDynamicObject() == nullptr || !isAllowedCommand(command))
        return {};
    return command;
}

juce::String WebRemote::Request::header(const char* name) const
{
    auto found = headers.find(name);
    return found != headers.end() ? found->second : juce::String();
}

WebRemote::WebRemote(const juce::String& path) : juce::Thread("Tessaro Web Remote"), settingsPath(path)
{
    post = [](std::function<void()> call) { juce::MessageManager::callAsync(std::move(call)); };
    loadSettings();
}

WebRemote::~WebRemote()
{
    alive->store(false);
    stop();
    // Before the members its jobs use.
    pool.reset();
}

bool WebRemote::start()
{
    if (running)
        return true;
    const auto listenOn = [](std::shared_ptr<Listener>& made, int onPort)
    {
        made = std::make_shared<Listener>();
        beast::error_code ec;
        const tcp::endpoint endpoint(asio::ip::address_v4::any(), (unsigned short) onPort);
        made->acceptor.open(endpoint.protocol(), ec);
        if (!ec)
            made->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec)
            made->acceptor.bind(endpoint, ec);
        if (!ec)
            made->acceptor.listen(asio::socket_base::max_listen_connections, ec);
        return !ec;
    };
    std::shared_ptr<Listener> made;
    bool listening = listenOn(made, systemPicksPort && !portPicked ? 0 : port);
    if (!listening && systemPicksPort && portPicked)
        listening = listenOn(made, 0);
    if (!listening)
        return false;
    if (systemPicksPort)
    {
        port = made->acceptor.local_endpoint().port();
        portPicked = true;
    }
    // A quarter of the descriptors at most, so held-open connections never leave the program without
    // descriptors for its files, devices and plug-ins.
    rlimit limit{};
    const auto descriptors = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                 ? (long long) limit.rlim_cur
                                 : 4LL * maxConnections;
    totalLimit = (int) juce::jlimit(16LL, (long long) maxConnections, descriptors / 4);
    listener = std::move(made);
    if (pool == nullptr)
        pool = std::make_unique<JobQueue>("Web remote", poolThreads);
    stopping = false;
    running = true;
    acceptNext();
    startThread();
    return true;
}

void WebRemote::stop()
{
    if (!running)
        return;
    stopping = true;
    signalThreadShouldExit();
    listener->io.stop();
    // The stopped io context makes the serving thread's run return at once: wait for it, never kill it.
    stopThread(-1);
    // A request not started yet is dropped; one under way gets a moment, and its answer, coming after the
    // stop, is dropped with the io context. The queue's threads stay for the next start.
    pool->cancelPending();
    pool->waitUntilIdle(3000);
    // The io thread has ended: every connection still there is ended here, and what it had pending
    // finishes as aborted while the io context still exists.
    {
        const std::lock_guard<std::mutex> guard(connectionsLock);
        for (auto* connection : connections)
            connection->shutdown();
    }
    beast::error_code ec;
    listener->acceptor.close(ec);
    listener->retry.cancel();
    listener->io.restart();
    listener->io.poll();
    listener.reset();
    running = false;
}

int WebRemote::listenerHandle() const noexcept
{
    return listener != nullptr ? (int) listener->acceptor.native_handle() : -1;
}

int WebRemote::connectionCount() const
{
    const std::lock_guard<std::mutex> guard(connectionsLock);
    return (int) connections.size();
}

void WebRemote::run()
{
    listener->io.run();
}

bool WebRemote::admit(const std::string& peer)
{
    const std::lock_guard<std::mutex> guard(connectionsLock);
    const auto held = [this](const std::string& address)
    {
        auto found = perAddress.find(address);
        return found != perAddress.end() ? found->second : 0;
    };
    const int mine = held(peer);
    if (mine >= maxPerAddress)
        return false;
    if ((int) connections.size() < totalLimit)
        return true;
    // Full: the busiest address gives up its oldest connection that has not sent its request yet, when
    // that address holds more than the newcomer's.
    Connection* victim = nullptr;
    int victimHeld = 0;
    for (auto* c : connections)
    {
        if (!c->isWaiting())
            continue;
        const int n = held(c->address());
        if (victim == nullptr || n > victimHeld ||
            (n == victimHeld && (juce::int32)(c->openedAt() - victim->openedAt()) < 0))
            victim = c, victimHeld = n;
    }
    if (victim == nullptr || victimHeld <= mine)
        return false;
    // Its handlers finish as aborted and it frees its place then; the newcomer is counted at once.
    victim->shutdown();
    return true;
}

void WebRemote::acceptNext()
{
    listener->acceptor.async_accept(
        [this](beast::error_code ec, tcp::socket socket)
        {
            if (ec == asio::error::operation_aborted || stopping.load() || !listener->acceptor.is_open())
                return;
            if (ec)
            {
                // A listener that fails (out of descriptors, a network change) is tried again after a
                // pause instead of at once, so the accept thread never spins.
                acceptFailures.fetch_add(1);
                listener->retry.expires_after(std::chrono::milliseconds(100));
                listener->retry.async_wait(
                    [this](beast::error_code e)
                    {
                        if (!e && !stopping.load())
                            acceptNext();
                    });
                return;
            }
            beast::error_code ignored;
            const auto endpoint = socket.remote_endpoint(ignored);
            auto peer = ignored ? std::string() : endpoint.address().to_string();
            if (admit(peer))
                std::make_shared<Connection>(*this, std::move(socket), std::move(peer))->begin();
            else
                socket.close(ignored);
            acceptNext();
        });
}

bool WebRemote::reserveLink() noexcept
{
    // Reserved before the handshake, so links upgrading at the same moment cannot pass the limit.
    int open = webSockets.load();
    while (open < maxLinks)
        if (webSockets.compare_exchange_weak(open, open + 1))
            return true;
    return false;
}

void WebRemote::releaseLink() noexcept
{
    webSockets.fetch_sub(1);
}

void WebRemote::setStateJson(const juce::String& text)
{
    const juce::ScopedLock sl(lock);
    if (text == stateText)
        return;
    stateText = text;
    stateVersion.fetch_add(1);
}

void WebRemote::setTargetsJson(const juce::String& text)
{
    const juce::ScopedLock sl(lock);
    targetsText = text;
}

juce::StringArray WebRemote::lanAddresses() const
{
    juce::StringArray result;
    for (auto& text : interfaceAddresses())
    {
        if (isPrivateAddress(text) && text != "127.0.0.1" && !text.startsWith("169.254."))
            result.add("http://" + text + ":" + juce::String(port) + "/");
    }
    return result;
}

juce::String WebRemote::loopbackAddress() const
{
    return "http://127.0.0.1:" + juce::String(port) + "/";
}

bool WebRemote::isPrivateAddress(const juce::String& address)
{
    if (address == "::1" || address.startsWith("fe80:") || address.startsWith("fd") ||
        address.startsWith("fc"))
        return true;
    auto parts = juce::StringArray::fromTokens(address, ".", "");
    if (parts.size() != 4 || !isIpv4Literal(address))
        return false;
    const int a = parts[0].getIntValue(), b = parts[1].getIntValue();
    return a == 10 || a == 127 || (a == 192 && b == 168) || (a == 172 && b >= 16 && b <= 31) ||
           (a == 169 && b == 254);
}

bool WebRemote::isAllowedCommand(const juce::var& command)
{
    static const juce::StringArray names(RemoteCommand::all, (int) std::size(RemoteCommand::all));
    const auto name = command.getProperty("c", {}).toString();
    if (!names.contains(name))
        return false;
    if (name != RemoteCommand::keyCommand)
        return true;
    // A phone runs any key command as its key would; a refusal such as Quit's during Remote Help stands
    // where the command is carried out, whatever its source.
    const auto id = command.getProperty("id", {}).toString();
    if (!id.startsWith(RemoteCommand::padPrefix) || id == RemoteCommand::stopPads)
        return true;
    const auto number = id.fromFirstOccurrenceOf(RemoteCommand::padPrefix, false, false);
    return id.startsWith(RemoteCommand::padPrefix) && number.containsOnly("0123456789") &&
           number.isNotEmpty() && number.length() <= 2 && number.getIntValue() >= 1 &&
           number.getIntValue() <= 64;
}

bool WebRemote::isHostAllowed(const Request& r) const
{
    const auto host = r.header("host");
    const auto name = host.upToLastOccurrenceOf(":", false, false);
    const auto hostPort = host.fromLastOccurrenceOf(":", false, false);
    if (!host.contains(":") || hostPort.getIntValue() != port || !hostPort.containsOnly("0123456789"))
        return false;
    if (!isIpv4Literal(name) && name != "localhost" && name != "[::1]")
        return false;
    const auto origin = r.header("origin");
    return origin.isEmpty() || origin.equalsIgnoreCase("http://" + host);
}

juce::String WebRemote::jsonField(const juce::String& name, const juce::String& value)
{
    auto* object = new juce::DynamicObject();
    object->setProperty(juce::Identifier(name), value);
    return juce::JSON::toString(juce::var(object), true);
}

WebRemote::Answer WebRemote::route(const Request& r)
{
    const auto path = r.path.upToFirstOccurrenceOf("?", false, false);
    const auto error = [](int status, const juce::String& text) {
        return Answer{status, "application/json", jsonField("error", text)};
    };
    if (!isHostAllowed(r))
        return {403, "text/plain", "Forbidden"};
    if (r.method == "GET" && (path == "/" || path == "/index.html"))
        return {200, "text/html; charset=utf-8", controlPage()};
    if (r.method == "POST" && path == "/api/auth")
        return signIn(r);
    if (!isTokenValid(r.header("x-token")))
        return error(401, "PIN needed");
    if (r.method == "GET" && path == "/api/state")
    {
        lastPoll.store(juce::jmax<juce::uint32>(1, juce::Time::getMillisecondCounter()));
        const juce::ScopedLock sl(lock);
        return {200, "application/json",
                stateText.isEmpty() ? R"({"ch":[],"scenes":[],"scene":-1})" : stateText};
    }
    if (r.method == "GET" && path == "/api/targets")
    {
        const juce::ScopedLock sl(lock);
        return {200, "application/json", targetsText.isEmpty() ? R"({"groups":[]})" : targetsText};
    }
    if (r.method == "GET" && path == "/api/layout")
    {
        auto file = layoutFile();
        const auto stored = OutsideFile::readText(file, OutsideFile::Kind::layout);
        return {200, "application/json", stored.isNotEmpty() ? stored : R"({"buttons":[]})"};
    }
    if (r.method == "POST" && path == "/api/layout")
    {
        auto parsed = OutsideJson::parse(r.body);
        if (!(parsed.getDynamicObject() != nullptr) || r.body.length() > maxLayoutChars)
            return error(400, "Bad layout");
        auto file = layoutFile();
        const bool saved = file.getParentDirectory().createDirectory() &&
                           FileReplace::writeText(file, juce::JSON::toString(parsed, true), true).wasOk();
        return saved ? Answer{200, "application/json", R"({"ok":true})"} : error(500, "Layout not saved");
    }
    if (r.method == "POST" && path == "/api/cmd")
    {
        auto parsed = OutsideJson::parse(r.body);
        if (!(parsed.getDynamicObject() != nullptr))
            return error(400, "Bad command");
        if (!isAllowedCommand(parsed))
            return error(403, "Command not allowed");
        dispatchCommand(parsed);
        return {200, "application/json", R"({"ok":true})"};
    }
    return {404, "text/plain", "Not found"};
}

WebRemote::Answer WebRemote::signIn(const Request& r)
{
    const auto now = clock();
    const auto tooMany =
        Answer{403, "application/json", jsonField("error", "Too many tries. Wait a minute.")};
    {
        const juce::ScopedLock sl(attemptsLock);
        auto found = attempts.find(r.peer);
        if (found != attempts.end())
        {
            auto& record = found->second;
            if (record.wrongTries >= 5 && now - record.lastWrong < 60000)
                return tooMany;
            if (now - record.lastWrong >= 60000)
                record.wrongTries = 0;
        }
    }
    const auto body = OutsideJson::parse(r.body);
    const auto typedPin = body.getProperty("pin", {}).toString().trim();
    const auto code = body.getProperty("code", {}).toString().trim();
    // A PIN try takes a place of the limit over every address together. An address that has typed no
    // wrong PIN may also try when the limit is spent, on a budget of its own, so guessers elsewhere
    // cannot keep the user out; the QR code's pairing code, which no one can guess, takes no place.
    enum class Place
    {
        none,
        shared,
        newcomer
    } place = Place::none;
    if (code.isEmpty())
    {
        const juce::ScopedLock sl(attemptsLock);
        const bool guessed = guessers.count(r.peer) > 0;
        if (sharedTries.take(now))
            place = Place::shared;
        else if (!guessed && newcomerTries.take(now))
            place = Place::newcomer;
        else
        {
            sharedLimitHit = true;
            return tooMany;
        }
    }
    bool right = false;
    {
        const juce::ScopedLock sl(lock);
        if (code.isNotEmpty())
        {
            right = pairingCode.isNotEmpty() && pairingCode == code && (juce::int32)(pairingExpiry - now) > 0;
            if (right)
                pairingCode.clear();
        }
        else
            right = typedPin.isNotEmpty() && typedPin.length() == pin.length() &&
                    CRYPTO_memcmp(typedPin.toRawUTF8(), pin.toRawUTF8(), (size_t) pin.length()) == 0;
    }
    if (!right)
    {
        {
            const juce::ScopedLock sl(attemptsLock);
            if ((int) attempts.size() >= maxAttemptRecords && attempts.count(r.peer) == 0)
                forgetOldAttempts(now);
            auto& record = attempts[r.peer];
            ++record.wrongTries;
            record.lastWrong = now;
            if (code.isEmpty())
            {
                if ((int) guessers.size() < maxGuessers)
                    guessers.insert(r.peer);
                wrongPins.fetch_add(1);
            }
        }
        // The connection waits before it answers; no thread sleeps.
        return {403, "application/json", jsonField("error", "Wrong PIN"), wrongTryPauseMs};
    }
    {
        // A right PIN is no guess: its place goes back.
        const juce::ScopedLock sl(attemptsLock);
        attempts.erase(r.peer);
        guessers.erase(r.peer);
        if (place == Place::shared)
            sharedTries.giveBack();
        else if (place == Place::newcomer)
            newcomerTries.giveBack();
    }
    const auto token = makeToken();
    if (token.isEmpty())
        return {500, "application/json", jsonField("error", "Sign-in failed")};
    const auto digest = digestOf(token);
    {
        const juce::ScopedLock sl(lock);
        tokens.add(digest);
        while (tokens.size() > maxPhones)
            tokens.remove(0);
    }
    if (!saveSettings())
    {
        // A phone that the settings do not hold would be signed out at the next start without a word.
        const juce::ScopedLock sl(lock);
        tokens.removeString(digest);
        return {500, "application/json", jsonField("error", "Sign-in could not be saved")};
    }
    return {200, "application/json", jsonField("token", token)};
}

void WebRemote::forgetOldAttempts(juce::uint32 now)
{
    // Records whose minute has passed start from zero anyway; while they do not make room, the oldest
    // go (the limit over every address still holds the guessing back).
    for (auto it = attempts.begin(); it != attempts.end();)
        it = now - it->second.lastWrong >= 60000 ? attempts.erase(it) : std::next(it);
    while ((int) attempts.size() >= maxAttemptRecords)
    {
        auto oldest = attempts.begin();
        for (auto it = attempts.begin(); it != attempts.end(); ++it)
            if (now - it->second.lastWrong > now - oldest->second.lastWrong)
                oldest = it;
        attempts.erase(oldest);
    }
}

int WebRemote::attemptRecordCount() const
{
    const juce::ScopedLock sl(attemptsLock);
    return (int) attempts.size();
}

bool WebRemote::TryBudget::take(juce::uint32 now)
{
    // Unsigned differences survive the counter's wrap; a gap longer than the wrap gives too little back,
    // never too much.
    if (!started)
    {
        started = true;
        refilledAt = now;
    }
    left = std::min((double) burst, left + (double) (juce::uint32)(now - refilledAt) / everyMs);
    refilledAt = now;
    if (left < 1.0)
        return false;
    left -= 1.0;
    return true;
}

double WebRemote::fastestSearchDays() noexcept
{
    const double tries = 900000.0 - sharedTryBurst - newcomerTryBurst;
    const double perMs = 1.0 / sharedTryEveryMs + 1.0 / newcomerTryEveryMs;
    return tries / perMs / 1000.0 / 3600.0 / 24.0;
}

bool WebRemote::sharedLimitReached() const
{
    const juce::ScopedLock sl(attemptsLock);
    return sharedLimitHit;
}

void WebRemote::dispatchCommand(const juce::var& command)
{
    if (!onCommand)
        return;
    post(
        [flag = alive, handler = onCommand, command]
        {
            if (flag->load())
                handler(command);
        });
}

juce::String WebRemote::makeToken()
{
    return randomHex(20);
}

juce::String WebRemote::digestOf(const juce::String& token)
{
    unsigned char digest[32];
    unsigned int length = 0;
    const auto text = token.toStdString();
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return hexOf(digest, length);
}

bool WebRemote::isTokenValid(const juce::String& token) const
{
    if (token.length() < 16)
        return false;
    const auto digest = digestOf(token);
    if (digest.length() != 64)
        return false;
    const juce::ScopedLock sl(lock);
    bool found = false;
    for (auto& stored : tokens)
        found = (stored.length() == 64 && CRYPTO_memcmp(stored.toRawUTF8(), digest.toRawUTF8(), 64) == 0) ||
                found;
    return found;
}

juce::String WebRemote::makePin()
{
    // Rejection keeps every PIN equally likely.
    for (;;)
    {
        juce::uint32 value = 0;
        if (!PinProtection::randomBytes(&value, sizeof(value)))
            continue;
        constexpr juce::uint32 span = 900000, limit = 0xFFFFFFFFu - 0xFFFFFFFFu % span;
        if (value < limit)
            return juce::String(100000 + value % span);
    }
}

juce::String WebRemote::getPin() const
{
    const juce::ScopedLock sl(lock);
    return pin;
}

void WebRemote::newPin()
{
    {
        const juce::ScopedLock sl(lock);
        pin = makePin();
    }
    {
        // Guesses at the old PIN tell nothing about the new one.
        const juce::ScopedLock sl(attemptsLock);
        wrongPins = 0;
        attempts.clear();
        guessers.clear();
        sharedTries.reset();
        newcomerTries.reset();
        sharedLimitHit = false;
    }
    wrongPinsShown = 0;
    sharedLimitShown = false;
    forgetPhones();
}

int WebRemote::phoneCount() const
{
    const juce::ScopedLock sl(lock);
    return tokens.size();
}

juce::String WebRemote::makePairingCode()
{
    const auto code = randomHex(10);
    const juce::ScopedLock sl(lock);
    pairingCode = code;
    pairingExpiry = clock() + (juce::uint32) pairingLifeMs;
    return code;
}

bool WebRemote::forgetPhones()
{
    {
        const juce::ScopedLock sl(lock);
        tokens.clear();
    }
    return saveSettings();
}

juce::File WebRemote::settingsFile() const
{
    if (settingsPath.isNotEmpty())
        return juce::File(settingsPath);
    return StandardFolders::applicationData().getChildFile("TessaroNomi").getChildFile("webremote.json");
}

juce::File WebRemote::layoutFile() const
{
    if (settingsPath.isNotEmpty())
        return juce::File(settingsPath).getSiblingFile("layout.json");
    return StandardFolders::applicationData()
        .getChildFile("TessaroNomi")
        .getChildFile("webremote-layout.json");
}

void WebRemote::loadSettings()
{
    const auto file = settingsFile();
    const auto stored = OutsideJson::parse(OutsideFile::readText(file, OutsideFile::Kind::settings));
    enabled = (bool) stored.getProperty("enabled", false);
    // A port the system picked stays this server's while it picks them: the phones know it.
    if (!(systemPicksPort && portPicked))
        port = juce::jlimit(1024, 65535, (int) stored.getProperty("port", 8787));
    const auto storedPin = stored.getProperty("pin", {}).toString();
    const auto loadedPin = isSixDigits(storedPin)
                               ? storedPin
                               : PinProtection::unprotect(storedPin, file.getSiblingFile("webremote.key"));
    juce::StringArray loaded;
    if (auto* list = stored.getProperty("tokens", {}).getArray())
        for (auto& entry : *list)
        {
            const auto text = entry.toString();
            // A token written in clear is turned into its digest as it is read.
            loaded.add(isHexDigest(text) ? text : digestOf(text));
        }
    const juce::ScopedLock sl(lock);
    pin = isSixDigits(loadedPin) ? loadedPin : makePin();
    tokens = loaded;
}

bool WebRemote::saveSettings()
{
    const std::lock_guard<std::mutex> guard(saveMutex);
    const auto file = settingsFile();
    juce::String pinCopy;
    juce::Array<juce::var> tokenList;
    {
        const juce::ScopedLock sl(lock);
        pinCopy = pin;
        for (auto& t : tokens)
            tokenList.add(t);
    }
    if (!file.getParentDirectory().createDirectory())
        return false;
    const auto protectedPin = PinProtection::protect(pinCopy, file.getSiblingFile("webremote.key"));
    if (protectedPin.isEmpty())
        return false;
    auto* object = new juce::DynamicObject();
    object->setProperty("enabled", enabled);
    object->setProperty("port", port);
    object->setProperty("pin", protectedPin);
    object->setProperty("tokens", tokenList);
    return FileReplace::writeText(file, juce::JSON::toString(juce::var(object)), true).wasOk();
}

const juce::String& WebRemote::controlPage()
{
    static const juce::String page = juce::String::fromUTF8(TessaroWebRemotePage::controlpage_html,
                                                            TessaroWebRemotePage::controlpage_htmlSize);
    return page;
}
