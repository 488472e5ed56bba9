#pragma once

#include "remotehelp/lib/TurnStream.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include <netinet/in.h>

namespace norvex::veyra::rtc
{

/** Carries the ICE agent's TURN datagrams for one TCP or TLS relay over a TurnStream.

    The agent speaks TURN over UDP only; it is given this relay's loopback UDP port as the server, and
    every datagram it sends there goes to the real server over the stream, every message from the
    stream comes back as a datagram from that port. One thread polls the loopback socket and the stream.
*/
class TurnStreamRelay
{
public:
    static constexpr int64_t connectTimeoutMs = 8000;
    static constexpr int fairnessLimit = 1000;

    /** Starts connecting to the server; throws std::runtime_error when no loopback socket can be made. */
    TurnStreamRelay(const sockaddr* server, socklen_t length, bool tls, const std::string& host);
    ~TurnStreamRelay();

    TurnStreamRelay(const TurnStreamRelay&) = delete;
    TurnStreamRelay& operator=(const TurnStreamRelay&) = delete;

    /** The loopback UDP port the agent sends its TURN datagrams to. */
    uint16_t port() const { return localPort; }
    /** The stream's state as TurnStream::state answers it. */
    int state() const;

private:
    void run();

    std::unique_ptr<TurnStream> stream;
    int udp = -1;
    int wakeRead = -1, wakeWrite = -1;
    uint16_t localPort = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

} // namespace norvex::veyra::rtc
