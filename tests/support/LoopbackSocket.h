#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

/** The socket steps the tests' own servers on 127.0.0.1 share. */
namespace LoopbackSocket
{
/** A listening socket on 127.0.0.1 at a port the system picks (written into port). */
inline int listen(int& port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

/** The next connection, waiting at most the limit; -1 when none came. */
inline int acceptWithin(int listener, int limitMs)
{
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, limitMs) <= 0)
        return -1;
    return ::accept(listener, nullptr, nullptr);
}

/** Appends what arrives within the limit; false when nothing came or the peer closed. */
inline bool receiveSome(int fd, std::string& into, int limitMs)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, limitMs) <= 0)
        return false;
    char buffer[4096];
    const auto n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return false;
    into.append(buffer, (size_t) n);
    return true;
}
} // namespace LoopbackSocket
