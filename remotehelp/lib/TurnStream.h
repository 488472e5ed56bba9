#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <sys/socket.h>

typedef struct ssl_st SSL;

namespace norvex::veyra::rtc
{

/** One TCP connection to a TURN server, optionally secured with TLS, that carries STUN messages and
    ChannelData as any TURN stream connection frames them (STUN back to back, ChannelData padded to four
    bytes), with a bounded send queue from which stale datagrams are dropped.

    Every operation takes the stream's lock. TLS checks the server's certificate against the system's
    trust anchors (SSL_CERT_FILE, SSL_CERT_DIR or /etc/ssl/certs) and its host name, or its address when
    the host is a numeric IP address.
*/
class TurnStream
{
public:
    enum State
    {
        connecting = 0,
        handshake = 1,
        connected = 2,
        closed = 3
    };

    static constexpr size_t receiveBytes = 4100;
    static constexpr size_t sendBytes = 32768;
    static constexpr size_t queueLength = 512;
    static constexpr int64_t staleMs = 200;
    static constexpr size_t minReceiveBuffer = 4096;

    /** A stream that has started connecting, or nothing. Thread: any. */
    static std::unique_ptr<TurnStream> create(const sockaddr* server, socklen_t length, bool tls,
                                              const std::string& host, int64_t timeoutMs);
    ~TurnStream();

    TurnStream(const TurnStream&) = delete;
    TurnStream& operator=(const TurnStream&) = delete;

    int socket() const;
    /** Steady-clock milliseconds by which the stream must be connected; 0 when none. */
    int64_t deadline() const;
    /** The poll events to wait for (POLLIN, POLLOUT). */
    short pollEvents() const;
    /** Advances the connection with the received poll events: 1 connecting, 2 connected, 3 closed. */
    int process(short revents);
    /** 1, 2 or 3 as process answers, without doing anything. */
    int state() const;
    /** The next complete message: its size, 0 when none is complete yet, -1 when closed or failing now. */
    int recv(uint8_t* buffer, size_t size);
    /** Queues a datagram and writes what the socket takes: size, -EWOULDBLOCK (not connected, broken or
        full) or -ECONNRESET (the write failed). wake says bytes remain queued or the write failed. */
    int send(const uint8_t* data, size_t size, bool* wake);

    unsigned long dropped() const;
    /** Datagrams queued and not yet wholly written. */
    size_t queued() const;
    /** Why the stream closed ("timeout", "handshake", ...); empty while open. */
    std::string closeReason() const;

    /** Forgets the shared TLS context, so the next TLS stream loads the trust anchors again. For tests. */
    static void resetTlsContext();
    /** Times the queue and the connection by the given steady milliseconds instead of the system's; a
        test's clock starts from the system's, as the connection's deadline was set by it. */
    void useClock(int64_t (*steadyMs)()) noexcept { clock = steadyMs; }

private:
    TurnStream() = default;

    /** Steady milliseconds: the system's from `create` on. */
    int64_t (*clock)() = nullptr;

    void closeWith(const char* reason);
    bool writeQueued();
    void dropStale(int64_t atMs);
    int currentState() const;
    void consumeWritten(size_t written);

    mutable std::mutex mutex;
    int fd = -1;
    bool tls = false;
    std::string host;
    int rawState = connecting;
    int64_t deadlineMs = 0;
    bool broken = false;
    SSL* ssl = nullptr;
    size_t retryLength = 0;
    bool wantWrite = false;
    std::string reason;

    uint8_t receive[receiveBytes];
    size_t received = 0;
    size_t skip = 0;

    uint8_t sendBuffer[sendBytes];
    size_t sendStart = 0, sendLength = 0;

    struct Queued
    {
        size_t size;
        bool droppable;
        int64_t queuedAt;
    };
    Queued ring[queueLength];
    size_t head = 0, count = 0, headSent = 0;
    unsigned long droppedCount = 0;
};

} // namespace norvex::veyra::rtc
