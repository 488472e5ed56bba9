#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

/** A port on 127.0.0.1 where nothing listens, so every connection to it is refused at once. The port
    stays bound, never listening, for as long as this lives: one found free and let go again could be
    taken meanwhile by a server of a test running beside this one. */
class ClosedPort
{
public:
    ClosedPort()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~ClosedPort()
    {
        if (fd >= 0)
            ::close(fd);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    /** 0 if no port could be had. */
    int port = 0;

private:
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
};
