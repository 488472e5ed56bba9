#include "jamroom/lib/signal/WebSocket.h"

#include "jamroom/lib/service/SocketAddress.h"
#include "wire/TrustAnchors.h"

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace norvex::veyra
{

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Tcp = asio::ip::tcp;

/** Everything the network thread touches; the thread keeps it alive until it ends. */
struct WebSocket::State : std::enable_shared_from_this<WebSocket::State>
{
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    std::optional<websocket::stream<beast::ssl_stream<beast::tcp_stream>>> ws;
    Tcp::resolver resolver{io};
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;
    bool writing = false;
    bool ended = false;
    SocketAddress where;
    std::thread thread;
    /** The network thread's id, for handlers that run on it. */
    std::atomic<std::thread::id> threadId{};
    std::atomic<bool> opened{false};

    std::mutex handlerLock;
    std::condition_variable handlerDone;
    int calls = 0;
    OpenHandler openHandler;
    MessageHandler messageHandler;
    ClosedHandler closedHandler;
    ErrorHandler errorHandler;

    /** Calls one handler, counted, so resetCallbacks can wait for it to return. */
    template <typename Handler, typename... Args> void call(Handler State::*which, Args&&... args)
    {
        Handler handler;
        {
            std::lock_guard<std::mutex> guard(handlerLock);
            handler = this->*which;
            if (!handler)
                return;
            ++calls;
        }
        handler(std::forward<Args>(args)...);
        {
            std::lock_guard<std::mutex> guard(handlerLock);
            --calls;
        }
        handlerDone.notify_all();
    }

    void start();
    void fail(const beast::error_code& ec);
    void readNext();
    void writeNext();
    void shutdown();
};

void WebSocket::State::fail(const beast::error_code& ec)
{
    if (ended)
        return;
    ended = true;
    const bool wasOpen = opened.exchange(false);
    resolver.cancel();
    beast::error_code ignored;
    if (ws)
        beast::get_lowest_layer(*ws).socket().close(ignored);
    if (!wasOpen)
        call(&State::errorHandler, ec.message());
    else
        call(&State::closedHandler);
}

void WebSocket::State::start()
{
    auto self = shared_from_this();
    resolver.async_resolve(
        where.host, where.port,
        [self](beast::error_code ec, Tcp::resolver::results_type endpoints)
        {
            if (ec || self->ended)
                return self->fail(ec ? ec : asio::error::operation_aborted);
            beast::get_lowest_layer(*self->ws).expires_after(std::chrono::seconds(10));
            beast::get_lowest_layer(*self->ws).async_connect(
                endpoints,
                [self](beast::error_code connectError, const Tcp::endpoint&)
                {
                    if (connectError || self->ended)
                        return self->fail(connectError ? connectError : asio::error::operation_aborted);
                    self->ws->next_layer().async_handshake(
                        asio::ssl::stream_base::client,
                        [self](beast::error_code tlsError)
                        {
                            if (tlsError || self->ended)
                                return self->fail(tlsError ? tlsError : asio::error::operation_aborted);
                            self->ws->async_handshake(
                                self->where.hostHeader, self->where.target,
                                [self](beast::error_code upgradeError)
                                {
                                    if (upgradeError || self->ended)
                                        return self->fail(upgradeError ? upgradeError
                                                                       : asio::error::operation_aborted);
                                    // No timers of the stream's own after this: the client's pings
                                    // find a silent service, and closing the socket ends every wait.
                                    beast::get_lowest_layer(*self->ws).expires_never();
                                    self->opened.store(true);
                                    self->call(&State::openHandler);
                                    self->readNext();
                                    self->writeNext();
                                });
                        });
                });
        });
}

void WebSocket::State::readNext()
{
    if (ended)
        return;
    auto self = shared_from_this();
    ws->async_read(buffer,
                   [self](beast::error_code ec, size_t)
                   {
                       if (ec)
                           return self->fail(ec);
                       const std::string data = beast::buffers_to_string(self->buffer.data());
                       self->buffer.consume(self->buffer.size());
                       const bool binary = !self->ws->got_text();
                       self->call(&State::messageHandler, data, binary);
                       self->readNext();
                   });
}

void WebSocket::State::writeNext()
{
    if (writing || ended || outbox.empty() || !opened.load())
        return;
    writing = true;
    auto self = shared_from_this();
    ws->text(true);
    ws->async_write(asio::buffer(outbox.front()),
                    [self](beast::error_code ec, size_t)
                    {
                        self->writing = false;
                        if (ec)
                            return self->fail(ec);
                        self->outbox.pop_front();
                        self->writeNext();
                    });
}

void WebSocket::State::shutdown()
{
    // The socket is closed at once: a closing handshake would wait on a service that may never answer,
    // and the room signalling carries nothing that a closing handshake could save.
    fail(asio::error::operation_aborted);
}

WebSocket::WebSocket() : state(std::make_shared<State>()) {}

WebSocket::~WebSocket()
{
    resetCallbacks();
    auto s = state;
    asio::post(s->io,
               [s]
               {
                   s->ended = true;
                   s->opened.store(false);
                   s->resolver.cancel();
                   beast::error_code ignored;
                   if (s->ws)
                       beast::get_lowest_layer(*s->ws).socket().close(ignored);
               });
    if (s->thread.joinable() && s->thread.get_id() == std::this_thread::get_id())
    {
        s->thread.detach(); // the thread holds the state until it returns, and runs the queue out first
        return;
    }
    if (s->thread.joinable())
        s->thread.join();
    // No thread runs the queue any more (its own ended when it ran out of work, or never started), and
    // each handler left in it holds the state, which holds the queue: they run here, so the state goes.
    s->io.restart();
    s->io.poll();
}

void WebSocket::onOpen(OpenHandler handler)
{
    std::lock_guard<std::mutex> guard(state->handlerLock);
    state->openHandler = std::move(handler);
}

void WebSocket::onMessage(MessageHandler handler)
{
    std::lock_guard<std::mutex> guard(state->handlerLock);
    state->messageHandler = std::move(handler);
}

void WebSocket::onClosed(ClosedHandler handler)
{
    std::lock_guard<std::mutex> guard(state->handlerLock);
    state->closedHandler = std::move(handler);
}

void WebSocket::onError(ErrorHandler handler)
{
    std::lock_guard<std::mutex> guard(state->handlerLock);
    state->errorHandler = std::move(handler);
}

void WebSocket::resetCallbacks()
{
    std::unique_lock<std::mutex> guard(state->handlerLock);
    state->openHandler = nullptr;
    state->messageHandler = nullptr;
    state->closedHandler = nullptr;
    state->errorHandler = nullptr;
    // A handler still running elsewhere is waited for; one on this thread is the caller itself.
    if (state->threadId.load() != std::this_thread::get_id())
        state->handlerDone.wait(guard, [this] { return state->calls == 0; });
}

void WebSocket::open(const std::string& address)
{
    if (state->thread.joinable() || state->ws)
        throw std::invalid_argument("the socket was opened already");
    if (!parseSocketAddress(address, state->where))
        throw std::invalid_argument("not a wss:// address");
    beast::error_code ec;
    const TrustAnchors& anchors = trustAnchors();
    if (!anchors.file.empty())
        state->tls.load_verify_file(anchors.file, ec);
    else if (!anchors.bundle.empty())
        state->tls.add_certificate_authority(asio::buffer(anchors.bundle), ec);
    else
        state->tls.set_default_verify_paths(ec);
    state->tls.set_verify_mode(asio::ssl::verify_peer);
    state->ws.emplace(state->io, state->tls);
    setTlsPeerName(state->ws->next_layer().native_handle(), state->where.host);
    auto s = state;
    asio::post(s->io, [s] { s->start(); });
    s->thread = std::thread(
        [s]
        {
            s->threadId.store(std::this_thread::get_id());
            s->io.run();
        });
}

bool WebSocket::send(const std::string& text)
{
    if (!state->opened.load())
        return false;
    auto s = state;
    asio::post(s->io,
               [s, text]
               {
                   s->outbox.push_back(text);
                   s->writeNext();
               });
    return true;
}

void WebSocket::close()
{
    auto s = state;
    asio::post(s->io, [s] { s->shutdown(); });
}

bool WebSocket::isOpen() const
{
    return state->opened.load();
}

} // namespace norvex::veyra
