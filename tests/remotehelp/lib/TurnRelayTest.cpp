#include "TurnRelay.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace helptest;

namespace
{

/** UDP sockets of this process on a port of 127.0.0.1, bound as coturn binds its own (SO_REUSEPORT), so
    that the kernel shares the port's datagrams out between them and the relay. They never answer. */
struct UdpSquatter
{
    std::vector<int> sockets;

    void take(int port, int count)
    {
        for (int k = 0; k < count; ++k)
        {
            const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            ::setsockopt(s, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(port));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
            sockets.push_back(s);
        }
    }

    ~UdpSquatter()
    {
        for (const int s : sockets)
            ::close(s);
    }
};

} // namespace

// Guards against a relay started on a port another program took after the port was found free: coturn
// then starts beside it, and requests to the relay are lost to the other program.
TEST(TurnRelay, APortTakenBeforeTheRelayStartsIsNotTheRelays)
{
    UdpSquatter squatter;
    int taken = 0;
    TurnRelay turn(
        [&](int port, int)
        {
            if (taken == 0)
                squatter.take(taken = port, 16);
        });
    ASSERT_NE(taken, 0);
    // Each request from a port of its own, so the kernel's share-out differs from one to the next.
    int answered = 0;
    constexpr int requests = 32;
    for (int k = 0; k < requests; ++k)
        answered += TurnRelay::answersStun(turn.port, 3000) ? 1 : 0;
    EXPECT_EQ(answered, requests) << "on port " << turn.port << ", taken first: " << taken;
}
