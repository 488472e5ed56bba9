/*
 * Carries TURN messages over one non-blocking TCP or TLS connection. create starts the connection;
 * the owner polls socket() for pollEvents() and hands the result to process, which finishes the
 * connect, runs the TLS handshake, writes queued bytes and enforces the deadline. send appends a
 * message to a byte buffer, with a ring of sizes and times beside it, and tries to write at once;
 * recv cuts the incoming bytes back into messages. Public methods of a stream take its mutex, and
 * the private helpers expect it to be held already. TLS streams share one context under a separate
 * mutex.
 */
#include "remotehelp/lib/TurnStream.h"

#include "wire/TrustAnchors.h"
#include "remotehelp/lib/RtcLog.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace norvex::veyra::rtc
{

namespace
{

// Steady time, so a change of the wall clock neither expires a connection nor makes queued
// datagrams look stale.
int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::mutex contextMutex;
SSL_CTX* sharedContext = nullptr;

/** The one TLS client context of all streams: TLS 1.2 or later, the system's anchors, peer checked. It
    depends on the system's anchors alone, so every session's streams share it. */
SSL_CTX* tlsContext()
{
    std::lock_guard<std::mutex> lock(contextMutex);
    if (sharedContext != nullptr)
        return sharedContext;
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (ctx == nullptr)
        return nullptr;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    // Partial writes let SSL_write report fewer bytes than it was given, which consumeWritten then
    // accounts for. The second mode drops OpenSSL's demand that a retried write come from the same
    // address.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    const TrustAnchors anchors = loadTrustAnchors({"/etc/ssl/certs"});
    int loaded = 0;
    X509_STORE* store = SSL_CTX_get_cert_store(ctx);
    const auto addPem = [&](BIO* bio)
    {
        while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
        {
            if (X509_STORE_add_cert(store, cert) == 1)
                ++loaded;
            // The store takes its own reference when it accepts a certificate, so this one is
            // released either way.
            X509_free(cert);
        }
        // Reading up to the end leaves an error in the thread's OpenSSL queue. SSL_get_error looks
        // at that queue, so a leftover entry could make a later, unrelated call seem to have
        // failed.
        ERR_clear_error();
    };
    if (!anchors.file.empty())
    {
        if (BIO* bio = BIO_new_file(anchors.file.c_str(), "r"))
        {
            addPem(bio);
            BIO_free(bio);
        }
    }
    else if (!anchors.bundle.empty())
    {
        // The BIO reads the bundle's memory without copying it, so anchors has to outlive the BIO.
        if (BIO* bio = BIO_new_mem_buf(anchors.bundle.data(), int(anchors.bundle.size())))
        {
            addPem(bio);
            BIO_free(bio);
        }
    }
    if (loaded > 0)
        log(LogLevel::debug, "TURN over TLS: system CA certificates loaded");
    else
        log(LogLevel::warning,
            "Unable to load the system CA certificates for TURN over TLS: TLS servers will be refused");
    // The context is kept even when no certificate was loaded; handshakes then fail on
    // verification until resetTlsContext discards it.
    sharedContext = ctx;
    return ctx;
}

// Tells whether the certificate is to be matched by IP address or by name. An IPv6 address in
// brackets does not count as numeric.
bool isNumericAddress(const std::string& host)
{
    in6_addr v6;
    in_addr v4;
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

} // namespace

// Makes the next TLS stream build a new context and so read the anchors again. An SSL object
// already made holds its own reference to the old context and keeps working with it.
void TurnStream::resetTlsContext()
{
    std::lock_guard<std::mutex> lock(contextMutex);
    if (sharedContext != nullptr)
        SSL_CTX_free(sharedContext);
    sharedContext = nullptr;
}

// Returns a stream that is still connecting, or null when the connection could not even be
// started. Later failures show up through process and closeReason. The timeout covers the TCP
// connect and the TLS handshake together.
std::unique_ptr<TurnStream> TurnStream::create(const sockaddr* server, socklen_t length, bool useTls,
                                               const std::string& hostName, int64_t timeoutMs)
{
    if (server == nullptr || (server->sa_family != AF_INET && server->sa_family != AF_INET6))
    {
        log(LogLevel::error, "TURN stream requires a stream address");
        return nullptr;
    }
    std::unique_ptr<TurnStream> s(new TurnStream());
    s->clock = nowMs;
    s->tls = useTls;
    s->host = hostName.substr(0, 255);
    s->fd = ::socket(server->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s->fd < 0)
    {
        log(LogLevel::error, "TCP socket creation failed, errno=" + std::to_string(errno));
        return nullptr;
    }
    if (::fcntl(s->fd, F_SETFL, ::fcntl(s->fd, F_GETFL) | O_NONBLOCK) < 0)
    {
        log(LogLevel::error,
            "Setting non-blocking mode on TCP socket failed, errno=" + std::to_string(errno));
        return nullptr;
    }
    // On a non-blocking socket EINPROGRESS is the normal answer; process learns the outcome later
    // from SO_ERROR.
    if (::connect(s->fd, server, length) < 0 && errno != EINPROGRESS)
    {
        log(LogLevel::error, "TCP connection failed, errno=" + std::to_string(errno));
        return nullptr;
    }
    // Bytes handed to the kernel can no longer be dropped as stale. A small kernel buffer leaves
    // more of a backlog in the ring, where dropStale can still reach it.
    const int one = 1, sendBufferBytes = 16384;
    ::setsockopt(s->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::setsockopt(s->fd, SOL_SOCKET, SO_SNDBUF, &sendBufferBytes, sizeof sendBufferBytes);
    s->rawState = connecting;
    s->deadlineMs = s->clock() + timeoutMs;
    return s;
}

TurnStream::~TurnStream()
{
    std::lock_guard<std::mutex> lock(mutex);
    closeWith("destroyed");
}

int TurnStream::socket() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return fd;
}

int64_t TurnStream::deadline() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return deadlineMs;
}

short TurnStream::pollEvents() const
{
    std::lock_guard<std::mutex> lock(mutex);
    switch (rawState)
    {
        case connecting:
            return POLLOUT;
        case handshake:
        case connected:
            // sendLength is 0 during the handshake, since send refuses messages until the stream
            // is connected, so there wantWrite alone asks for POLLOUT.
            return short(POLLIN | ((sendLength > 0 || wantWrite) ? POLLOUT : 0));
        default:
            return 0;
    }
}

// 1 is connecting or in the handshake, 2 connected, 3 closed. The caller must hold the mutex;
// process uses this instead of state(), which would lock the same mutex again.
int TurnStream::currentState() const
{
    return rawState == closed ? 3 : rawState == connected ? 2 : 1;
}

int TurnStream::state() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return currentState();
}

unsigned long TurnStream::dropped() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return droppedCount;
}

size_t TurnStream::queued() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return count;
}

std::string TurnStream::closeReason() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return reason;
}

// Needs the mutex held. Only the first call has an effect, so reason keeps the first cause. Queued
// and half-received data is discarded.
void TurnStream::closeWith(const char* why)
{
    if (rawState == closed)
        return;
    log(LogLevel::debug, std::string("TURN stream failed: ") + why);
    reason = why;
    if (ssl != nullptr)
    {
        // Freed while the descriptor is still open. SSL_set_fd does not hand over ownership, so
        // the descriptor is closed separately below.
        SSL_free(ssl);
        ssl = nullptr;
    }
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    rawState = closed;
    deadlineMs = 0;
    sendStart = sendLength = 0;
    received = skip = 0;
    head = count = headSent = 0;
}

// Moves the connection on by as many steps as it can and returns the state as currentState numbers
// it. It must also be called when the deadline passes without a poll event, since the timeout is
// noticed only here.
int TurnStream::process(short revents)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (rawState == closed)
        return 3;
    if (broken || (revents & POLLNVAL) != 0)
    {
        closeWith("broken");
        return 3;
    }
    // A finished connect attempt wakes poll whether it succeeded or not; SO_ERROR tells which.
    if (rawState == connecting && (revents & (POLLOUT | POLLERR | POLLHUP)) != 0)
    {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0)
        {
            log(LogLevel::debug, "TURN stream connection failed, errno=" + std::to_string(error));
            closeWith("connect");
            return 3;
        }
        if (!tls)
        {
            deadlineMs = 0;
            rawState = connected;
        }
        else
        {
            SSL_CTX* ctx = tlsContext();
            ssl = ctx != nullptr ? SSL_new(ctx) : nullptr;
            bool ok = ssl != nullptr;
            // A numeric host is checked against the certificate's IP addresses and sends no server
            // name, as that extension carries only DNS names. Any other host is both sent as the
            // server name and required in the certificate.
            if (ok && isNumericAddress(host))
                ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1;
            else if (ok)
                ok =
                    SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && SSL_set1_host(ssl, host.c_str()) == 1;
            ok = ok && SSL_set_fd(ssl, fd) == 1;
            if (!ok)
            {
                ERR_clear_error();
                closeWith("TLS set-up");
                return 3;
            }
            SSL_set_connect_state(ssl);
            rawState = handshake;
        }
    }
    // Not an else branch: a TLS connection made just above starts its handshake in this same call,
    // without waiting for another poll.
    if (rawState == handshake)
    {
        wantWrite = false;
        const int r = SSL_do_handshake(ssl);
        if (r == 1)
        {
            deadlineMs = 0;
            rawState = connected;
        }
        else
        {
            const int error = SSL_get_error(ssl, r);
            if (error == SSL_ERROR_WANT_WRITE)
                wantWrite = true;
            else if (error != SSL_ERROR_WANT_READ)
            {
                // A rejected certificate also ends as a general handshake error, so the verify
                // result is asked first to log the real cause.
                const long verify = SSL_get_verify_result(ssl);
                if (verify != X509_V_OK)
                    log(LogLevel::warning, std::string("TURN server certificate rejected: ") +
                                               X509_verify_cert_error_string(verify));
                else
                {
                    char text[256];
                    ERR_error_string_n(ERR_peek_last_error(), text, sizeof text);
                    log(LogLevel::debug, std::string("TLS handshake with TURN server failed: ") + text);
                }
                ERR_clear_error();
                closeWith("handshake");
                return 3;
            }
        }
    }
    else if (rawState == connected)
    {
        // With POLLIN also set the stream stays open, so that recv can still take the data that
        // came before the hang-up.
        if ((revents & (POLLERR | POLLHUP)) != 0 && (revents & POLLIN) == 0)
        {
            closeWith("closed");
            return 3;
        }
        if (!writeQueued())
        {
            closeWith("write");
            return 3;
        }
    }
    // A deadline of 0 means none; it is cleared once the stream is connected.
    if (rawState != closed && deadlineMs != 0 && clock() >= deadlineMs)
        closeWith("timeout");
    return currentState();
}

// Drops waiting datagrams from the front that are older than staleMs. It stops at the first one
// that is recent or not droppable, so the order is kept.
void TurnStream::dropStale(int64_t atMs)
{
    // Part of the head may be on the wire already, or OpenSSL may be waiting for the same write
    // again. Removing bytes now would break the framing or the retry.
    if (retryLength != 0 || headSent != 0)
        return;
    while (count > 0 && ring[head].droppable && atMs - ring[head].queuedAt > staleMs)
    {
        sendStart += ring[head].size;
        sendLength -= ring[head].size;
        head = (head + 1) % queueLength;
        --count;
        ++droppedCount;
        // Logs the 1st, 501st, 1001st drop and so on.
        if (droppedCount % 500 == 1)
            log(LogLevel::info, "TURN stream: dropped " + std::to_string(droppedCount) +
                                    " stale datagrams so far (queued longer than " + std::to_string(staleMs) +
                                    " ms)");
    }
    if (count == 0)
        sendStart = sendLength = 0;
}

// Takes written bytes off the buffer and the ring, which must agree. With a head of 100 bytes, 40
// of them sent, a write of 80 finishes the head with 60 and leaves headSent at 20 in the next
// datagram.
void TurnStream::consumeWritten(size_t written)
{
    sendStart += written;
    sendLength -= written;
    while (written > 0 && count > 0)
    {
        const size_t left = ring[head].size - headSent;
        if (written >= left)
        {
            written -= left;
            headSent = 0;
            head = (head + 1) % queueLength;
            --count;
        }
        else
        {
            headSent += written;
            written = 0;
        }
    }
}

// Writes until the queue is empty or the socket takes no more, and returns true for both; false
// means the connection failed and the caller has to deal with it.
bool TurnStream::writeQueued()
{
    wantWrite = false;
    for (;;)
    {
        dropStale(clock());
        if (sendLength == 0)
        {
            sendStart = 0;
            return true;
        }
        // A datagram begun is finished on its own first, so the ones behind it are looked at for
        // staleness again before they go out; otherwise a socket that takes everything at once once it
        // drains would send them however old they are.
        const size_t unit = headSent != 0 ? std::min(sendLength, ring[head].size - headSent) : sendLength;
        size_t written = 0;
        if (tls)
        {
            // OpenSSL wants an interrupted write repeated with the same data and no shorter
            // length. If 300 bytes were refused and send then queued 100 more, the retry still
            // offers 300, not 400.
            const size_t length = retryLength != 0 ? retryLength : unit;
            const int r = SSL_write(ssl, sendBuffer + sendStart, int(length));
            if (r < 1)
            {
                const int error = SSL_get_error(ssl, r);
                if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
                {
                    retryLength = length;
                    wantWrite = error == SSL_ERROR_WANT_WRITE;
                    return true;
                }
                ERR_clear_error();
                log(LogLevel::debug, "TURN stream write failed, errno=" + std::to_string(ECONNRESET));
                return false;
            }
            retryLength = 0;
            written = size_t(r);
        }
        else
        {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of
            // SIGPIPE, which would by default end the process.
            const ssize_t r = ::send(fd, sendBuffer + sendStart, unit, MSG_NOSIGNAL);
            if (r < 0)
            {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return true;
                log(LogLevel::debug, "TURN stream write failed, errno=" + std::to_string(errno));
                return false;
            }
            written = size_t(r);
        }
        consumeWritten(written);
    }
}

// Returns size once the message is queued, even if nothing has left yet; 0 for an empty message;
// -EWOULDBLOCK when not connected or out of room, with nothing queued; -ECONNRESET when writing
// failed. wake tells the caller that process has work to do.
int TurnStream::send(const uint8_t* data, size_t size, bool* wake)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (wake != nullptr)
        *wake = false;
    if (size == 0)
        return 0;
    if (rawState != connected || broken)
        return -EWOULDBLOCK;
    const bool channelData = data[0] >= 0x40 && data[0] <= 0x4F;
    // Over a stream, channel data is padded to a multiple of four: 5 bytes become 8. The length
    // field inside the message stays as it was.
    const size_t padded = channelData ? (size + 3) / 4 * 4 : size;
    // Done before the room checks, so that stale datagrams give way to the new one.
    dropStale(clock());
    if (count >= queueLength)
        return -EWOULDBLOCK;
    if (sendStart + sendLength + padded > sendBytes)
    {
        // Moving the waiting bytes to the front helps only if there is a gap there and the message
        // then fits. The bytes also stay where they are while a TLS write waits to be repeated.
        if (sendStart == 0 || sendLength + padded > sendBytes || retryLength != 0)
            return -EWOULDBLOCK;
        std::memmove(sendBuffer, sendBuffer + sendStart, sendLength);
        sendStart = 0;
    }
    uint8_t* at = sendBuffer + sendStart + sendLength;
    std::memcpy(at, data, size);
    std::memset(at + size, 0, padded - size);
    sendLength += padded;
    // The two class bits of a STUN message type mark an indication, which gets no answer. Requests
    // are not droppable, because their sender waits for a response.
    const bool indication =
        !channelData && size >= 20 && data[0] < 0x40 && (data[0] & 0x01) == 0 && (data[1] & 0x10) != 0;
    ring[(head + count) % queueLength] = Queued{padded, channelData || indication, clock()};
    ++count;
    if (!writeQueued())
    {
        // The stream is not closed here; process closes it on its next call, whatever poll
        // reported.
        broken = true;
        if (wake != nullptr)
            *wake = true;
        return -ECONNRESET;
    }
    if (wake != nullptr)
        *wake = sendLength > 0;
    return int(size);
}

// Returns the length of one message, 0 when no whole one is there yet, or -1 when the stream is
// closed or the buffer is smaller than minReceiveBuffer. Call it until it returns 0: further
// messages may already lie in receive or inside OpenSSL, where poll does not see them.
int TurnStream::recv(uint8_t* buffer, size_t size)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (size < minReceiveBuffer)
        return -1;
    if (rawState == closed)
        return -1;
    if (rawState != connected)
        return 0;
    for (;;)
    {
        // The rest of an oversized message is thrown away as it arrives, possibly over several
        // reads.
        if (skip > 0)
        {
            const size_t n = std::min(skip, received);
            std::memmove(receive, receive + n, received - n);
            received -= n;
            skip -= n;
        }
        if (skip == 0 && received >= 4)
        {
            size_t frame = 0, message = 0;
            if (receive[0] >= 0x40 && receive[0] <= 0x7F)
            {
                // A channel data length of 5 gives a message of 9 bytes in a frame of 12; the 3
                // padding bytes are consumed but not handed out.
                message = 4 + (size_t(receive[2]) << 8 | receive[3]);
                frame = (message + 3) / 4 * 4;
            }
            else if (receive[0] < 0x40)
                frame = message = 20 + (size_t(receive[2]) << 8 | receive[3]);
            else
            {
                // Without a known header the start of the next message cannot be found, so the
                // stream cannot go on.
                closeWith("invalid framing");
                return -1;
            }
            if (frame > receiveBytes)
            {
                log(LogLevel::warning, "Dropping an oversized TURN message, size=" + std::to_string(frame));
                // The header is still in receive, so the whole frame is skipped, not just its
                // body.
                skip = frame;
                continue;
            }
            if (received >= frame)
            {
                int result = 0;
                if (message <= size)
                {
                    std::memcpy(buffer, receive, message);
                    result = int(message);
                }
                else
                    log(LogLevel::warning,
                        "Dropping an oversized TURN message, size=" + std::to_string(message));
                std::memmove(receive, receive + frame, received - frame);
                received -= frame;
                if (result > 0)
                    return result;
                continue;
            }
        }
        // There is always room left in receive here, since a frame that fits and is complete was
        // taken out above. A plain read of 0 bytes therefore means that the server closed the
        // connection.
        ssize_t n = 0;
        if (tls)
        {
            n = SSL_read(ssl, receive + received, int(receiveBytes - received));
            if (n <= 0)
            {
                const int error = SSL_get_error(ssl, int(n));
                if (error == SSL_ERROR_WANT_READ)
                    return 0;
                if (error == SSL_ERROR_WANT_WRITE)
                {
                    // OpenSSL has to write before it can read on, so pollEvents must ask for
                    // POLLOUT.
                    wantWrite = true;
                    return 0;
                }
                ERR_clear_error();
                closeWith(error == SSL_ERROR_ZERO_RETURN ? "closed by the server" : "read");
                return -1;
            }
        }
        else
        {
            n = ::recv(fd, receive + received, receiveBytes - received, 0);
            if (n < 0)
            {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return 0;
                closeWith("read");
                return -1;
            }
            if (n == 0)
            {
                closeWith("closed by the server");
                return -1;
            }
        }
        received += size_t(n);
    }
}

} // namespace norvex::veyra::rtc
