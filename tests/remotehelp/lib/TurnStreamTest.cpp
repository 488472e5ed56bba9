#include "remotehelp/lib/TurnStream.h"
#include "support/ClosedPort.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

using norvex::veyra::rtc::TurnStream;

namespace
{

/** A TCP server of the test's own on 127.0.0.1 that accepts one stream and reads or writes raw bytes. */
struct RawServer
{
    int listener = -1, peer = -1;
    sockaddr_in address{};

    RawServer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096; // so a server that does not read soon blocks the stream
        ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        ::listen(listener, 1);
    }
    ~RawServer()
    {
        if (peer >= 0)
            ::close(peer);
        ::close(listener);
    }

    std::unique_ptr<TurnStream> connect(bool tls = false, int64_t timeoutMs = 8000)
    {
        auto s = TurnStream::create(reinterpret_cast<sockaddr*>(&address), sizeof address, tls, "127.0.0.1",
                                    timeoutMs);
        peer = ::accept(listener, nullptr, nullptr);
        return s;
    }

    std::vector<uint8_t> read(size_t n)
    {
        std::vector<uint8_t> out(n);
        size_t got = 0;
        while (got < n)
        {
            const ssize_t r = ::recv(peer, out.data() + got, n - got, 0);
            if (r <= 0)
                break;
            got += size_t(r);
        }
        out.resize(got);
        return out;
    }

    void write(const std::vector<uint8_t>& bytes) { ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
};

/** Drives the stream until it reports the wanted state, polling its socket (20 s at most). */
bool driveTo(TurnStream& s, int wanted)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until)
    {
        pollfd p{s.socket(), s.pollEvents(), 0};
        if (p.fd >= 0)
            ::poll(&p, 1, 50);
        if (s.process(p.revents) == wanted)
            return true;
    }
    return false;
}

/** The next complete message, waiting for the stream to read it (20 s at most); -1 on close. */
int receive(TurnStream& s, std::vector<uint8_t>& out)
{
    out.assign(4096, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until)
    {
        const int n = s.recv(out.data(), out.size());
        if (n != 0)
        {
            out.resize(n > 0 ? size_t(n) : 0);
            return n;
        }
        pollfd p{s.socket(), POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    return 0;
}

std::vector<uint8_t> stun(size_t total)
{
    std::vector<uint8_t> m(total, 0xAB);
    m[0] = 0x00;
    m[1] = 0x01;
    m[2] = uint8_t((total - 20) >> 8);
    m[3] = uint8_t(total - 20);
    return m;
}

std::vector<uint8_t> channelData(size_t dataBytes)
{
    std::vector<uint8_t> m(4 + dataBytes, 0xCD);
    m[0] = 0x40;
    m[1] = 0x01;
    m[2] = uint8_t(dataBytes >> 8);
    m[3] = uint8_t(dataBytes);
    return m;
}

} // namespace

TEST(TurnStream, ChannelDataIsPaddedOnTheWireAndReadBackWithoutPadding)
{
    RawServer server;
    auto s = server.connect();
    ASSERT_TRUE(s);
    ASSERT_TRUE(driveTo(*s, 2));
    bool wake = true;
    EXPECT_EQ(s->send(channelData(5).data(), 9, &wake), 9);
    EXPECT_FALSE(wake);
    const auto wire = server.read(12);
    ASSERT_EQ(wire.size(), 12u);
    EXPECT_EQ(wire[9], 0);
    EXPECT_EQ(wire[10], 0);
    EXPECT_EQ(wire[11], 0);
    server.write(wire);
    std::vector<uint8_t> got;
    ASSERT_EQ(receive(*s, got), 9);
    EXPECT_EQ(got, channelData(5));
}

TEST(TurnStream, OversizedMessagesAreDiscardedAndLaterOnesStillArrive)
{
    RawServer server;
    auto s = server.connect();
    ASSERT_TRUE(driveTo(*s, 2));
    // 4096 bytes pass; 4100 fit the framing but not the caller's buffer; 4097 data bytes (with their
    // padding) exceed the stream's own buffer; the small message after them still arrives.
    auto bytes = stun(4096);
    const auto big = stun(4100);
    bytes.insert(bytes.end(), big.begin(), big.end());
    auto cd = channelData(4097);
    cd.resize(cd.size() + 3, 0);
    bytes.insert(bytes.end(), cd.begin(), cd.end());
    const auto last = stun(24);
    bytes.insert(bytes.end(), last.begin(), last.end());
    server.write(bytes);
    std::vector<uint8_t> got;
    ASSERT_EQ(receive(*s, got), 4096);
    ASSERT_EQ(receive(*s, got), 24);
    EXPECT_EQ(got, last);
}

TEST(TurnStream, AFirstByteAbove0x7FClosesTheStream)
{
    RawServer server;
    auto s = server.connect();
    ASSERT_TRUE(driveTo(*s, 2));
    server.write({0x80, 0, 0, 0});
    std::vector<uint8_t> got;
    EXPECT_EQ(receive(*s, got), -1);
    EXPECT_EQ(s->closeReason(), "invalid framing");
    EXPECT_EQ(s->state(), 3);
    bool wake = false;
    EXPECT_EQ(s->send(stun(20).data(), 20, &wake), -EWOULDBLOCK);
}

TEST(TurnStream, AHandshakeThatNeverEndsClosesAtTheDeadline)
{
    RawServer server;
    const auto start = std::chrono::steady_clock::now();
    auto s = server.connect(true, 300); // the server takes the connection and never answers
    ASSERT_TRUE(driveTo(*s, 3));
    EXPECT_EQ(s->closeReason(), "timeout");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST(TurnStream, ASmallReceiveBufferAndAnUnconnectedStreamAreRefused)
{
    RawServer server;
    auto s = server.connect();
    std::vector<uint8_t> small(4095);
    EXPECT_EQ(s->recv(small.data(), small.size()), -1);
    bool wake = false;
    if (s->state() != 2)
        EXPECT_EQ(s->send(stun(20).data(), 20, &wake), -EWOULDBLOCK);
    EXPECT_EQ(s->send(stun(20).data(), 0, &wake), 0);
}

TEST(TurnStream, ARefusedConnectionClosesWithConnect)
{
    const ClosedPort closed;
    sockaddr_in nowhere{};
    nowhere.sin_family = AF_INET;
    nowhere.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    nowhere.sin_port = htons((uint16_t) closed.port);
    auto s =
        TurnStream::create(reinterpret_cast<sockaddr*>(&nowhere), sizeof nowhere, false, "127.0.0.1", 8000);
    ASSERT_TRUE(s);
    ASSERT_TRUE(driveTo(*s, 3));
    EXPECT_EQ(s->closeReason(), "connect");
}

TEST(TurnStream, TheQueueHoldsAtMost512DatagramsWhileTheSocketIsBlocked)
{
    RawServer server; // never reads
    auto s = server.connect();
    ASSERT_TRUE(driveTo(*s, 2));
    // Fill the kernel's buffers with requests until bytes stay queued in the stream itself.
    const auto big = stun(1000);
    bool wake = false;
    for (int i = 0; i < 10000 && !wake; ++i)
        ASSERT_EQ(s->send(big.data(), big.size(), &wake), 1000);
    ASSERT_TRUE(wake);
    const auto small = stun(20);
    while (s->queued() < TurnStream::queueLength)
        ASSERT_EQ(s->send(small.data(), small.size(), &wake), 20) << s->queued();
    EXPECT_EQ(s->send(small.data(), small.size(), &wake), -EWOULDBLOCK);
    EXPECT_EQ(s->queued(), TurnStream::queueLength);
    EXPECT_EQ(s->state(), 2); // a full queue refuses without closing
}

TEST(TurnStream, DatagramsQueuedLongerThanTheirUseAreDroppedAndFreshOnesStillGoOut)
{
    RawServer server; // reads only once the datagrams have gone stale
    auto s = server.connect();
    ASSERT_TRUE(driveTo(*s, 2));
    // The queue's age is told by the test's clock: a loaded machine that held this thread up while it
    // drains the backlog would let the fresh datagram go stale as well.
    static std::atomic<int64_t> clockMs;
    clockMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    s->useClock([] { return clockMs.load(); });
    // Channel data until bytes stay queued in the stream itself, then a few more behind them.
    const auto data = channelData(996);
    bool wake = false;
    size_t sent = 0;
    for (int i = 0; i < 10000 && !wake; ++i, sent += data.size())
        ASSERT_EQ(s->send(data.data(), data.size(), &wake), int(data.size()));
    ASSERT_TRUE(wake);
    for (int i = 0; i < 8; ++i, sent += data.size())
        ASSERT_EQ(s->send(data.data(), data.size(), &wake), int(data.size()));
    const size_t queuedBefore = s->queued();
    ASSERT_GE(queuedBefore, 8u);

    // What is queued outlives its use while nothing reads it.
    clockMs += TurnStream::staleMs + 100;
    auto fresh = channelData(96);
    fresh[4] = 0x5A;
    ASSERT_EQ(s->send(fresh.data(), fresh.size(), &wake), int(fresh.size()));

    // The server now reads everything; the stream writes on until nothing is left.
    const auto expected = [&] { return sent + fresh.size() - s->dropped() * data.size(); };
    std::vector<uint8_t> got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until && (s->queued() > 0 || got.size() < expected()))
    {
        pollfd p{s->socket(), POLLOUT, 0};
        ::poll(&p, 1, 20);
        s->process(p.revents);
        uint8_t buffer[65536];
        const ssize_t r = ::recv(server.peer, buffer, sizeof buffer, MSG_DONTWAIT);
        if (r > 0)
            got.insert(got.end(), buffer, buffer + r);
    }
    EXPECT_EQ(s->queued(), 0u);
    EXPECT_GE(s->dropped(), 1u) << "stale datagrams were written all the same";
    EXPECT_EQ(got.size(), expected()) << "only whole stale datagrams are left out";
    ASSERT_GE(got.size(), fresh.size());
    EXPECT_TRUE(std::equal(fresh.begin(), fresh.end(), got.end() - fresh.size()))
        << "the fresh one went out last";
}
