#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>

/** A phone's side of one TCP connection to a server on 127.0.0.1, as the socket fuzz targets make it.
    libFuzzer's timer sends SIGALRM every few seconds through a handler installed without SA_RESTART, so
    any blocking call here may end with EINTR while its work goes on in the kernel: each call is taken up
    again instead of being read as the server's answer. */
namespace LoopbackConnection
{
/** A socket connected to 127.0.0.1:port, or -1 with errno set when the port refused it or it was not made
    within limitMs. */
inline int open(int port, int limitMs = 30000)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((uint16_t) port);
    const auto fail = [s](int error)
    {
        ::close(s);
        errno = error;
        return -1;
    };
    if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return s;
    if (errno != EINTR)
        return fail(errno);
    // An interrupted connect goes on with its handshake; the socket can be written once that has ended,
    // either way, and SO_ERROR says which.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return fail(ETIMEDOUT);
        pollfd p{s, POLLOUT, 0};
        const int ready = ::poll(&p, 1, (int) left.count());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return fail(errno);
        if (ready == 0)
            continue;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return fail(errno);
        return error == 0 ? s : fail(error);
    }
}

/** Sends every byte; false when the peer stopped taking them (closed or reset the connection). */
inline bool sendAll(int s, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    for (size_t sent = 0; sent < size;)
    {
        const auto n = ::send(s, bytes + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += (size_t) n;
    }
    return true;
}

/** Reads and drops what the peer sends until it closes the connection (or resets it); false when it had
    not within limitMs. */
inline bool readUntilClosed(int s, int limitMs)
{
    char buffer[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{s, POLLIN, 0};
        const int ready = ::poll(&p, 1, (int) left.count());
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        const auto n = ::recv(s, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return true;
    }
}
} // namespace LoopbackConnection
