#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace veyratest
{

/** The test CA and the certificates the fake service shows, made once per test run with the openssl
    command in a temporary folder; SSL_CERT_FILE names the CA before any connection is tried. */
struct TestCertificates
{
    std::string folder;
    std::string caFile;
    std::string serverCert;
    std::string serverKey;
    std::string strangerCert; ///< self-signed: no anchor vouches for it
    std::string strangerKey;

    static const TestCertificates& get();
};

/** A jam-room service of the tests' own on 127.0.0.1: TLS with the test CA, WebSocket upgrade, and
    whatever the test makes it say, drop or keep silent. */
class FakeService
{
public:
    struct Options
    {
        bool strangerCertificate = false;
        int refuseUpgradeStatus = 0; ///< answer the upgrade with this HTTP status instead
    };

    FakeService();
    explicit FakeService(Options options);
    ~FakeService();

    std::string url() const;
    int port() const { return listenPort; }

    /** Waits until the condition over the service's record holds; false after the limit. */
    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds limit = std::chrono::milliseconds(20000));
    bool waitForConnections(int count);
    /** Waits until a text equal to the one given has arrived (over any connection). */
    bool waitForText(const std::string& text);
    bool waitForTextCount(size_t count);
    /** Waits until this many received texts match. */
    bool waitForMatches(const std::function<bool(const std::string&)>& match, size_t count = 1);

    int connections();
    std::vector<std::string> texts();
    size_t countText(const std::string& text);
    std::string lastRequestHeaders();

    /** What arrived over one connection, numbered from 0 in the order they were accepted. */
    std::vector<std::string> textsFrom(size_t connection);
    /** Waits until a text containing the part has arrived over that connection. */
    bool waitForTextFrom(size_t connection, const std::string& part);
    /** Sends over one connection, numbered as above. */
    void sendTo(size_t connection, const std::string& text);

    /** Actions on the newest connection. */
    void send(const std::string& text);
    /** Sends the bytes as a binary message, which the service's protocol never uses. */
    void sendBinary(const std::string& bytes);
    void close(int code, const std::string& reason);
    /** Ends the newest connection with a TCP reset. */
    void drop();
    /** Reads again after `readPaused` held every connection's reading back. */
    void resumeReading();

    /** Hears every text with the number of the connection it came over, on the service's thread; set
        before the first connection. */
    std::function<void(size_t connection, const std::string& text)> onText;

    std::atomic<bool> answerPings{true};
    std::atomic<bool> readPaused{false};

private:
    class Session;
    struct Impl;
    std::unique_ptr<Impl> impl;
    int listenPort = 0;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> received;
    std::vector<std::pair<size_t, std::string>> receivedBy;
    std::vector<std::string> headers;
    int connectionCount = 0;

    friend class Session;
    void note(const std::function<void()>& change);
};

} // namespace veyratest
