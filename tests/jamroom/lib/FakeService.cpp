#include "FakeService.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace veyratest
{

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using Tcp = asio::ip::tcp;

namespace
{

// Waits for the command to end and throws on any exit status but 0, so a later step never works
// from a key or certificate that was not written. The command's own output is discarded; the
// exception carries the command line instead.
void run(const std::string& command)
{
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("failed: " + command);
}

} // namespace

const TestCertificates& TestCertificates::get()
{
    // A function-local static is initialised once even if several threads arrive together, so all
    // services share one CA. If a command throws, the static stays uninitialised and the next call
    // tries again.
    static const TestCertificates made = []
    {
        TestCertificates c;
        // This has to be a writable array: mkdtemp puts the folder's real name in place of the X
        // characters.
        char pattern[] = "/tmp/veyra-ca-XXXXXX";
        c.folder = ::mkdtemp(pattern);
        const std::string f = c.folder + "/";
        const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes ";
        run("openssl req -x509 " + ec + "-keyout " + f + "ca.key -out " + f +
            "ca.pem -days 3 -subj /CN=VeyraTestCA -addext basicConstraints=critical,CA:TRUE "
            "-addext keyUsage=critical,keyCertSign,cRLSign");
        run("openssl req " + ec + "-keyout " + f + "server.key -out " + f +
            "server.csr -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1,DNS:localhost");
        run("openssl x509 -req -in " + f + "server.csr -CA " + f + "ca.pem -CAkey " + f +
            "ca.key -CAcreateserial -out " + f + "server.pem -days 3 -copy_extensions copy");
        // Self-signed but issued for the same address as the server's certificate, so what sets it
        // apart for a client is the signer, not the name.
        run("openssl req -x509 " + ec + "-keyout " + f + "stranger.key -out " + f +
            "stranger.pem -days 3 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1");
        c.caFile = f + "ca.pem";
        c.serverCert = f + "server.pem";
        c.serverKey = f + "server.key";
        c.strangerCert = f + "stranger.pem";
        c.strangerKey = f + "stranger.key";
        return c;
    }();
    return made;
}

namespace
{

/** Names the test CA before the first connection of the run, and removes the folder at the end. */
class CertificateEnvironment : public ::testing::Environment
{
public:
    // OpenSSL looks at SSL_CERT_FILE when a context loads its default verify paths, so the
    // variable has to be set before a client builds such a context.
    void SetUp() override { ::setenv("SSL_CERT_FILE", TestCertificates::get().caFile.c_str(), 1); }
    void TearDown() override { std::filesystem::remove_all(TestCertificates::get().folder); }
};

// Registered during static initialisation, which comes before main runs the tests. GoogleTest
// takes ownership of the object, so nothing here deletes it.
const auto* const certificateEnvironment = ::testing::AddGlobalTestEnvironment(new CertificateEnvironment);

} // namespace

// The io_context comes first because members are destroyed in reverse order, and the acceptor and
// the sessions' sockets need it while they are torn down.
struct FakeService::Impl
{
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_server};
    Tcp::acceptor acceptor{io};
    std::thread thread;
    // Sessions are only appended, never erased, so a position in this list stays valid as a
    // connection's number for the life of the service.
    std::vector<std::shared_ptr<Session>> sessions; // service thread only
    Options options;
};

// One client connection. Every pending handler holds a shared_ptr to the session, so it outlives
// its operations. Its members carry no lock because its functions run on the service thread.
class FakeService::Session : public std::enable_shared_from_this<FakeService::Session>
{
public:
    Session(FakeService& owner, Tcp::socket socket, size_t connectionNumber)
        : service(owner), ws(beast::tcp_stream(std::move(socket)), owner.impl->tls), number(connectionNumber)
    {
    }

    // Kept apart from the constructor because shared_from_this works only once a shared_ptr owns
    // the session. A failed handshake ends the chain here, yet the session keeps its place in the
    // list and its number.
    void start()
    {
        auto self = shared_from_this();
        ws.next_layer().async_handshake(asio::ssl::stream_base::server,
                                        [self](beast::error_code ec)
                                        {
                                            if (!ec)
                                                self->readUpgrade();
                                        });
    }

    // May be called at any stage of the connection: the message waits in the outbox until the
    // upgrade is accepted and earlier messages are written.
    void send(std::string text, bool binary = false)
    {
        outbox.push_back({std::move(text), binary});
        writeNext();
    }

    void close(int code, std::string reason)
    {
        auto self = shared_from_this();
        ws.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                       [self](beast::error_code) {});
    }

    void drop()
    {
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(ws).socket();
        // Lingering for zero seconds makes the close abort the connection with a reset, so the
        // client sees neither a WebSocket close frame nor a TLS shutdown.
        socket.set_option(asio::socket_base::linger(true, 0), ignored);
        socket.close(ignored);
        dropped = true;
    }

    void resumeReading()
    {
        // Only a session that parked itself in readNext is restarted. One whose read is still
        // outstanding is left alone, since a stream allows one read at a time.
        if (waiting)
        {
            waiting = false;
            readNext();
        }
    }

private:
    FakeService& service;
    websocket::stream<beast::ssl_stream<beast::tcp_stream>> ws;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    struct Outgoing
    {
        std::string bytes;
        bool binary = false;
    };
    // A deque keeps references to its elements valid while more are appended, which matters
    // because the front one is being written from in place.
    std::deque<Outgoing> outbox;
    bool writing = false;
    bool dropped = false;
    bool waiting = false;
    bool accepted = false;
    size_t number = 0;

    // Reads the HTTP request itself instead of leaving it to the WebSocket stream, so the headers
    // can be recorded and the upgrade refused with a plain HTTP status. Headers are noted before
    // that choice, so refused attempts show up in them but not in connectionCount.
    void readUpgrade()
    {
        auto self = shared_from_this();
        http::async_read(
            ws.next_layer(), buffer, request,
            [self](beast::error_code ec, size_t)
            {
                if (ec)
                    return;
                std::ostringstream block;
                block << self->request.base();
                self->service.note([&] { self->service.headers.push_back(block.str()); });
                if (self->service.impl->options.refuseUpgradeStatus != 0)
                {
                    auto response = std::make_shared<http::response<http::string_body>>(
                        static_cast<http::status>(self->service.impl->options.refuseUpgradeStatus), 11);
                    response->body() = "no";
                    response->prepare_payload();
                    // The handler captures the response because async_write does not copy it, and
                    // it must live until the write is done.
                    http::async_write(self->ws.next_layer(), *response,
                                      [self, response](beast::error_code, size_t) { self->drop(); });
                    return;
                }
                self->ws.async_accept(self->request,
                                      [self](beast::error_code acceptError)
                                      {
                                          if (acceptError)
                                              return;
                                          // Raises Beast's default limit to 67,108,864 bytes. A
                                          // longer message fails the read, which ends this
                                          // session's read loop.
                                          self->ws.read_message_max(64 * 1024 * 1024);
                                          self->accepted =
                                              true; // texts the test sent before this moment go out now
                                          self->writeNext();
                                          self->service.note([&] { ++self->service.connectionCount; });
                                          self->readNext();
                                      });
            });
    }

    void readNext()
    {
        if (dropped)
            return;
        // The pause is checked between messages, so a read already under way still delivers one
        // more. After that nothing is read, and the client's data backs up in the socket buffers.
        if (service.readPaused)
        {
            waiting = true;
            return;
        }
        auto self = shared_from_this();
        ws.async_read(buffer,
                      [self](beast::error_code ec, size_t)
                      {
                          if (ec)
                              return;
                          std::string text = beast::buffers_to_string(self->buffer.data());
                          // Empties the buffer, as the next read appends to it and would otherwise
                          // return this message joined to the following one.
                          self->buffer.consume(self->buffer.size());
                          if (text == "ping" && self->service.answerPings)
                              self->send("pong");
                          self->service.note(
                              [&]
                              {
                                  self->service.received.push_back(text);
                                  self->service.receivedBy.emplace_back(self->number, text);
                              });
                          // Called on the service thread without the lock, after the text is
                          // recorded. The callback may therefore use texts() or countText(), but
                          // waiting in it for further traffic would stall the thread that has to
                          // deliver it.
                          if (self->service.onText)
                              self->service.onText(self->number, text);
                          self->readNext();
                      });
    }

    // Keeps one write in flight. If "a" is being written when "b" is sent, the call for "b"
    // returns at the writing check; the handler of "a" then pops it and calls this again, which
    // sends "b". After a failed write the chain stops.
    void writeNext()
    {
        if (writing || outbox.empty() || dropped || !accepted)
            return;
        writing = true;
        auto self = shared_from_this();
        // The flag applies to the message about to start, so it is set anew for each one; texts
        // and binary messages can then be mixed in the queue.
        ws.binary(outbox.front().binary);
        ws.async_write(asio::buffer(outbox.front().bytes),
                       [self](beast::error_code ec, size_t)
                       {
                           self->writing = false;
                           self->outbox.pop_front();
                           if (!ec)
                               self->writeNext();
                       });
    }
};

FakeService::FakeService() : FakeService(Options{}) {}

FakeService::FakeService(Options options) : impl(std::make_unique<Impl>())
{
    impl->options = options;
    const auto& certs = TestCertificates::get();
    impl->tls.use_certificate_chain_file(options.strangerCertificate ? certs.strangerCert : certs.serverCert);
    impl->tls.use_private_key_file(options.strangerCertificate ? certs.strangerKey : certs.serverKey,
                                   asio::ssl::context::pem);
    // Port 0 lets the system pick a free port, which is read back after the bind, so several
    // services can run side by side.
    const Tcp::endpoint where(asio::ip::make_address("127.0.0.1"), 0);
    impl->acceptor.open(where.protocol());
    impl->acceptor.bind(where);
    impl->acceptor.listen();
    listenPort = impl->acceptor.local_endpoint().port();

    // A local struct gives the accept step a name, so its handler can start the next accept. An
    // accept error ends the loop.
    struct Acceptor
    {
        static void next(FakeService* self)
        {
            self->impl->acceptor.async_accept(
                [self](beast::error_code ec, Tcp::socket socket)
                {
                    if (ec)
                        return;
                    // The number is the list's size before the append and so equals the session's
                    // index: the first connection is 0, the second 1.
                    auto session =
                        std::make_shared<Session>(*self, std::move(socket), self->impl->sessions.size());
                    self->impl->sessions.push_back(session);
                    session->start();
                    next(self);
                });
        }
    };
    // The first accept has to be pending before the thread starts, because run() returns as soon
    // as the io_context has no work left.
    Acceptor::next(this);
    impl->thread = std::thread([this] { impl->io.run(); });
}

FakeService::~FakeService()
{
    // Stopping makes run() return without waiting for open connections. The join must follow
    // before any member goes, since handlers use both this object and impl.
    impl->io.stop();
    impl->thread.join();
}

std::string FakeService::url() const
{
    return "wss://127.0.0.1:" + std::to_string(listenPort) + "/ws";
}

// Every change to the recorded state goes through here, so waiting tests are woken to check again.
// The change runs with the lock held and must not call a function that takes it, such as texts().
void FakeService::note(const std::function<void()>& change)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        change();
    }
    changed.notify_all();
}

// Returns the condition's last result, so false means the limit passed without it holding. The
// condition is evaluated under the lock: it reads the recorded fields directly, and calling
// connections() or texts() from it would deadlock.
bool FakeService::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, limit, condition);
}

bool FakeService::waitForConnections(int count)
{
    return waitFor([&] { return connectionCount >= count; });
}

bool FakeService::waitForText(const std::string& text)
{
    return waitFor([&] { return std::find(received.begin(), received.end(), text) != received.end(); });
}

// Counts texts from all connections together, repeats and "ping" included.
bool FakeService::waitForTextCount(size_t count)
{
    return waitFor([&] { return received.size() >= count; });
}

bool FakeService::waitForMatches(const std::function<bool(const std::string&)>& match, size_t count)
{
    return waitFor(
        [&] { return static_cast<size_t>(std::count_if(received.begin(), received.end(), match)) >= count; });
}

int FakeService::connections()
{
    std::lock_guard<std::mutex> guard(lock);
    return connectionCount;
}

std::vector<std::string> FakeService::texts()
{
    std::lock_guard<std::mutex> guard(lock);
    return received;
}

size_t FakeService::countText(const std::string& text)
{
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<size_t>(std::count(received.begin(), received.end(), text));
}

std::string FakeService::lastRequestHeaders()
{
    std::lock_guard<std::mutex> guard(lock);
    return headers.empty() ? std::string() : headers.back();
}

std::vector<std::string> FakeService::textsFrom(size_t connection)
{
    std::lock_guard<std::mutex> guard(lock);
    std::vector<std::string> texts;
    for (const auto& [from, text] : receivedBy)
        if (from == connection)
            texts.push_back(text);
    return texts;
}

// Matches a part of the text, unlike waitForText, which compares the whole of it.
bool FakeService::waitForTextFrom(size_t connection, const std::string& part)
{
    return waitFor(
        [&]
        {
            return std::any_of(receivedBy.begin(), receivedBy.end(),
                               [&](const auto& entry) {
                                   return entry.first == connection &&
                                          entry.second.find(part) != std::string::npos;
                               });
        });
}

// Takes the number from the order of accepted sockets, starting at 0. With two sessions, 1 reaches
// the second and 2 is silently ignored. The text is captured by value because the posted work may
// run after this call has returned.
void FakeService::sendTo(size_t connection, const std::string& text)
{
    asio::post(impl->io,
               [this, connection, text]
               {
                   if (connection < impl->sessions.size())
                       impl->sessions[connection]->send(text);
               });
}

// Goes to the newest session at the moment the posted work runs, even if its upgrade is
// unfinished; the text then waits in its outbox. With no session yet, the text is discarded.
void FakeService::send(const std::string& text)
{
    asio::post(impl->io,
               [this, text]
               {
                   if (!impl->sessions.empty())
                       impl->sessions.back()->send(text);
               });
}

void FakeService::sendBinary(const std::string& bytes)
{
    asio::post(impl->io,
               [this, bytes]
               {
                   if (!impl->sessions.empty())
                       impl->sessions.back()->send(bytes, true);
               });
}

void FakeService::close(int code, const std::string& reason)
{
    asio::post(impl->io,
               [this, code, reason]
               {
                   if (!impl->sessions.empty())
                       impl->sessions.back()->close(code, reason);
               });
}

void FakeService::drop()
{
    asio::post(impl->io,
               [this]
               {
                   if (!impl->sessions.empty())
                       impl->sessions.back()->drop();
               });
}

} // namespace veyratest

namespace veyratest
{

void FakeService::resumeReading()
{
    // Cleared before the work is posted, or a restarted session would find the pause still set in
    // readNext and park again.
    readPaused = false;
    asio::post(impl->io,
               [this]
               {
                   for (auto& session : impl->sessions)
                       session->resumeReading();
               });
}

} // namespace veyratest
