#pragma once

#include "wire/Json.h"
#include "jamroom/lib/service/SignallingChannel.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace boost::asio
{
class io_context;
}

namespace norvex::veyra
{

/** What the token hook answers: status 0 a bearer token, 1 signed out, 2 no usable token (with why). */
struct ServiceToken
{
    int status = 2;
    std::string token;
    std::string detail;
};

/** The library's one WebSocket (TLS only) to the jam-room service, on a thread of its own.

    The thread fetches a bearer token, connects, pings every 8 s, drops a connection that has been
    silent for 20 s, sends what other threads queue, routes every received text to the lobby or to the
    room signalling channel, and after a failure waits 2, 5, 10 and then 30 s before the next attempt.
    Each state change goes to the state hook. A received message over 1 MiB is refused before it is
    read in, a binary message is passed over (the service sends texts alone, which the stream checks
    as UTF-8), and at most 1024 texts or 4 MiB wait to be sent; a queued text that the connection
    could not deliver goes to the unsent hook, so its sender learns it was lost.
*/
class ServiceSocket
{
public:
    enum class State : int
    {
        Unavailable = 0,
        Connecting = 1,
        SignedOut = 2,
        Waiting = 3,
        Connected = 4
    };

    struct Hooks
    {
        std::function<ServiceToken()> token;
        std::function<void(State, const std::string&)> onState;
        std::function<void(const std::string&)> onMessage;
        std::function<void(const std::string&)> log;
        /** A text that `send` accepted but that never reached the service. */
        std::function<void(const std::string&)> onUnsent;
        std::string deviceId;
    };

    /** The socket's timings; tests shorten them. */
    struct Timing
    {
        std::chrono::milliseconds ping{8000};
        std::chrono::milliseconds silence{20000};
        std::chrono::milliseconds connectTimeout{10000};
        std::chrono::milliseconds closeTimeout{1000};
        std::array<std::chrono::milliseconds, 4> pauses{
            std::chrono::milliseconds(2000), std::chrono::milliseconds(5000),
            std::chrono::milliseconds(10000), std::chrono::milliseconds(30000)};
        /** Told each pause before it starts. */
        std::function<void(std::chrono::milliseconds)> observePause;
    };

    static constexpr size_t maxMessageBytes = 1048576;
    static constexpr size_t maxQueuedTexts = 1024;
    static constexpr size_t maxQueuedBytes = 4 * 1048576;
    static constexpr size_t maxPendingSignalling = 256;

    ServiceSocket(std::string serviceAddress, Hooks socketHooks);
    ServiceSocket(std::string serviceAddress, Hooks socketHooks, Timing socketTiming);
    ~ServiceSocket();

    /** Starts the thread; false when it could not be started. Thread: any but the socket's own. */
    bool start();
    /** Ends the thread (sending a leave first while in a room). Thread: any but the socket's own. */
    void stop();
    /** Drops the connection and connects again at once. Thread: any. */
    void reconnect();
    /** Queues one text for the service; false when not connected or when too much waits. Thread: any. */
    bool send(const std::string& text);
    /** The room signalling channel over this socket, made on first use. Thread: any. */
    std::shared_ptr<SignallingChannel> channel();
    bool isConnected() const noexcept { return connected.load(); }
    /** Whether the socket knows the current room (a room hello arrived). Thread: any. */
    bool inRoom();
    void clearRoom();
    void replayPending();

private:
    class Connection;
    class Channel;

    void run();
    bool connectOnce(const std::string& token);
    void pause(size_t& attempt);
    void waitForWake(std::optional<std::chrono::milliseconds> limit);
    void wake();
    void onWake();
    void writeNext(Connection& c);
    void readNext(Connection& c);
    void armTimer(Connection& c);
    void endConnection(Connection& c, const std::string& reason);
    void serve(Connection& c);
    void log(const std::string& text);
    void report(State state);
    void loseQueued(const std::string& why);
    void lose(const std::string& text, const std::string& why);

    // Routing of received texts and the room channel.
    void onText(const std::string& text);
    void onPong();
    void noteRequest(const std::string& text);
    bool rejoin(const std::string& why);
    void armRejoin();
    void track(json::Value& message, const std::string& type, const std::string& text);
    void deliver(const std::string& text);
    void channelState(int state, const std::string& text);
    bool sendNow(const std::string& text);

    const std::string address;
    const Hooks hooks;
    const Timing timing;

    std::thread loop;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> reconnectRequested{false};
    std::atomic<bool> connected{false};
    std::mutex wakeMutex;
    std::condition_variable wakeCondition;
    std::unique_ptr<boost::asio::io_context> io;
    Connection* active = nullptr;        // loop thread only
    std::function<void()> cancelAttempt; // loop thread only
    bool announced = false;

    std::mutex queueMutex;
    std::vector<std::string> queue;
    std::atomic<size_t> waitingTexts{0};
    std::atomic<size_t> waitingBytes{0};
    std::string storedJoin;

    std::atomic<bool> rejoinArmed{false};
    std::atomic<int> rejoinAttempts{0};
    int reportedRtt = 0;
    std::chrono::steady_clock::time_point lastPingSent;
    std::chrono::steady_clock::time_point lastHeard;
    std::string closeReason;

    std::mutex channelMutex;
    std::shared_ptr<Channel> roomChannel;
    std::recursive_mutex roomMutex;
    json::Value roomHello;
    std::vector<std::string> pendingSignalling;

    ServiceSocket(const ServiceSocket&) = delete;
    ServiceSocket& operator=(const ServiceSocket&) = delete;
};

} // namespace norvex::veyra
