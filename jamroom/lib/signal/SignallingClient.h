#pragma once

#include "wire/Json.h"
#include "jamroom/lib/room/Transport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace norvex::veyra
{

class WebSocket;

/** A room transport's own WebSocket to the room signalling of the service, for a transport that was
    given no channel: it builds the room's address, reconnects with growing delays, keeps the link alive
    with text pings, gives up when refused and hands every other JSON object to the transport.
    Thread: any; stop must not be called from the state or message function.
*/
class SignallingClient
{
public:
    using StateFunction = std::function<void(TransportListener::Signalling, const std::string& detail)>;
    using MessageFunction = std::function<void(const json::Value&)>;

    /** The client's intervals in milliseconds of its clock, and the length of that millisecond (shorter
        in tests). waitObserver sees every delay before a connection attempt, in those milliseconds. */
    struct Timing
    {
        std::chrono::microseconds millisecond{1000};
        int64_t pingMs = 20000;
        int64_t silenceMs = 50000;
        std::function<void(int64_t)> waitObserver;
    };

    SignallingClient(const Config& config, std::string joinTag, StateFunction onState,
                     MessageFunction onMessage);
    SignallingClient(const Config& config, std::string joinTag, StateFunction onState,
                     MessageFunction onMessage, Timing timing);
    ~SignallingClient();

    /** Starts the client thread once. */
    void start();
    /** Closes the socket and joins the thread. */
    void stop();
    /** True when the text was handed to an open socket. */
    bool send(const json::Value& value);

    /** The room's signalling address under that service base. */
    static std::string address(const std::string& serviceBase, const std::string& roomId,
                               const std::string& localId, const std::string& joinTag,
                               const std::string& token);
    /** Letters, digits and - . _ ~ as they are; every other byte as %XX. */
    static std::string encode(const std::string& text);
    /** The delay after one of b ms: doubled, kept within 500 to 15000 ms. */
    static int64_t nextBackoff(int64_t b) noexcept;

    bool isOpen() const noexcept { return open.load(); }

    SignallingClient(const SignallingClient&) = delete;
    SignallingClient& operator=(const SignallingClient&) = delete;

private:
    void run();
    void connect();
    void closedStep(const std::shared_ptr<WebSocket>& which);
    void releaseRetired();
    void onText(const std::string& text);
    int64_t nowMs() const;
    void report(TransportListener::Signalling state, const std::string& detail);

    const Config config;
    const std::string joinTag;
    StateFunction stateFunction;
    MessageFunction messageFunction;
    const Timing timing;

    std::mutex lock;
    std::condition_variable wake;
    std::shared_ptr<WebSocket> socket;
    /** Sockets that closed; their handlers are waited out before they go. */
    std::vector<std::shared_ptr<WebSocket>> retired;
    std::thread thread;
    std::atomic<bool> running{false}, open{false}, refused{false};
    bool reconnect = false;
    int64_t backoff = 500;
    int64_t lastPong = 0, lastPing = 0;
};

} // namespace norvex::veyra
