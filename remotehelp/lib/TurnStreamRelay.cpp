#include "remotehelp/lib/TurnStreamRelay.h"

#include "remotehelp/lib/RtcLog.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <vector>

namespace norvex::veyra::rtc
{

TurnStreamRelay::TurnStreamRelay(const sockaddr* server, socklen_t length, bool tls, const std::string& host)
{
    udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t localLength = sizeof local;
    int pipeEnds[2] = {-1, -1};
    if (udp < 0 || ::bind(udp, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0 ||
        ::getsockname(udp, reinterpret_cast<sockaddr*>(&local), &localLength) < 0 ||
        ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) < 0)
    {
        if (udp >= 0)
            ::close(udp);
        throw std::runtime_error("TURN stream relay socket set-up failed");
    }
    wakeRead = pipeEnds[0];
    wakeWrite = pipeEnds[1];
    localPort = ntohs(local.sin_port);
    char text[INET6_ADDRSTRLEN] = {};
    if (server->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(server)->sin_addr, text, sizeof text);
    else
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(server)->sin6_addr, text, sizeof text);
    log(LogLevel::debug,
        std::string("Attempting TURN connection over ") + (tls ? "TLS" : "TCP") + " to " + text);
    stream = TurnStream::create(server, length, tls, host, connectTimeoutMs);
    thread = std::thread([this] { run(); });
}

TurnStreamRelay::~TurnStreamRelay()
{
    stopping = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
    if (thread.joinable())
        thread.join();
    stream.reset();
    ::close(udp);
    ::close(wakeRead);
    ::close(wakeWrite);
}

int TurnStreamRelay::state() const
{
    return stream ? stream->state() : TurnStream::closed;
}

void TurnStreamRelay::run()
{
    sockaddr_storage agent{};
    socklen_t agentLength = 0;
    // Datagrams the agent sent before the stream was up: the first Allocate must not be lost to a connect.
    std::deque<std::vector<uint8_t>> early;
    std::vector<uint8_t> buffer(65536);
    int lastState = stream ? stream->state() : TurnStream::closed;
    while (!stopping)
    {
        pollfd fds[3] = {{udp, POLLIN, 0}, {wakeRead, POLLIN, 0}, {-1, 0, 0}};
        int count = 2;
        int timeoutMs = 1000;
        if (stream && stream->socket() >= 0)
        {
            fds[2] = {stream->socket(), stream->pollEvents(), 0};
            count = 3;
            if (const int64_t deadline = stream->deadline(); deadline != 0)
            {
                const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count();
                timeoutMs = int(std::clamp<int64_t>(deadline - now, 0, 1000));
            }
        }
        ::poll(fds, nfds_t(count), timeoutMs);
        if ((fds[1].revents & POLLIN) != 0)
        {
            char drain[64];
            while (::read(wakeRead, drain, sizeof drain) > 0)
            {
            }
        }
        if ((fds[0].revents & POLLIN) != 0)
        {
            for (;;)
            {
                sockaddr_storage from{};
                socklen_t fromLength = sizeof from;
                const ssize_t n = ::recvfrom(udp, buffer.data(), buffer.size(), 0,
                                             reinterpret_cast<sockaddr*>(&from), &fromLength);
                if (n <= 0)
                    break;
                agent = from;
                agentLength = fromLength;
                if (!stream)
                    continue;
                if (stream->state() == TurnStream::connected)
                {
                    bool wake = false;
                    const int r = stream->send(buffer.data(), size_t(n), &wake);
                    if (r == -EWOULDBLOCK)
                        log(LogLevel::verbose, "Send failed, buffer is full");
                    else if (r < 0)
                        log(LogLevel::verbose, "Send failed, errno=" + std::to_string(-r));
                }
                else if (stream->state() != TurnStream::closed && early.size() < 16)
                    early.emplace_back(buffer.begin(), buffer.begin() + n);
            }
        }
        if (!stream)
            continue;
        const int now = stream->process(count == 3 ? fds[2].revents : 0);
        if (now != lastState)
        {
            lastState = now;
            if (now == TurnStream::connected)
            {
                log(LogLevel::info, "Connected to the TURN server");
                for (const auto& d : early)
                {
                    bool wake = false;
                    stream->send(d.data(), d.size(), &wake);
                }
                early.clear();
            }
            else if (now == TurnStream::closed)
            {
                log(LogLevel::info, "Lost the connection to the TURN server");
                early.clear();
            }
        }
        if (now != TurnStream::connected)
            continue;
        for (int i = 0; i < fairnessLimit; ++i)
        {
            const int n = stream->recv(buffer.data(), 4096);
            if (n < 0)
            {
                log(LogLevel::debug, "TURN stream closed");
                lastState = TurnStream::closed;
                log(LogLevel::info, "Lost the connection to the TURN server");
                break;
            }
            if (n == 0)
                break;
            if (agentLength > 0)
                ::sendto(udp, buffer.data(), size_t(n), 0, reinterpret_cast<const sockaddr*>(&agent),
                         agentLength);
            if (i + 1 == fairnessLimit)
                log(LogLevel::verbose, "Fairness limit reached, will continue on next poll");
        }
    }
}

} // namespace norvex::veyra::rtc
