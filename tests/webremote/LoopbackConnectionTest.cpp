#include <gtest/gtest.h>

#include "fuzz/LoopbackConnection.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/syscall.h>

// The phone's side of the web remote's socket fuzz target. libFuzzer's SIGALRM, whose handler does not
// restart calls, landed in a connect that a busy machine had not completed yet, and the target took the
// interrupted call for a refused port and stopped the run.
namespace
{
std::atomic<int> signalsTaken{0};

void takeSignal(int)
{
    signalsTaken.fetch_add(1);
}

/** The system call a thread of this process is blocked in now, or -1 when it is running. */
long blockedCall(long thread)
{
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/syscall");
    std::string first;
    file >> first;
    if (first.empty() || first == "running")
        return -1;
    try
    {
        return std::stol(first);
    }
    catch (...)
    {
        return -1;
    }
}

/** A listener on 127.0.0.1 whose queue of connections not yet accepted is full: the kernel drops the
    next one's handshake until one is accepted, so its connect blocks. */
struct FullListener
{
    int listener = -1, queued = -1, port = 0;

    FullListener()
    {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener, 0) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        // A queue of no length still holds one connection.
        queued = LoopbackConnection::open(port);
    }

    ~FullListener()
    {
        for (int s : {listener, queued})
            if (s >= 0)
                ::close(s);
    }

    /** Accepts one connection; -1 when none came. */
    int acceptOne() const { return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); }
};
} // namespace

TEST(LoopbackConnection, ASignalDuringTheHandshakeLeavesTheConnectionToBeMade)
{
    // As libFuzzer installs its timer's handler: no SA_RESTART.
    struct sigaction taken
    {
    }, before{};
    taken.sa_handler = takeSignal;
    sigemptyset(&taken.sa_mask);
    taken.sa_flags = 0;
    signalsTaken = 0;
    ASSERT_EQ(::sigaction(SIGUSR1, &taken, &before), 0);

    FullListener server;
    ASSERT_GT(server.port, 0);
    ASSERT_GE(server.queued, 0) << std::strerror(errno);

    std::atomic<long> phoneThread{0};
    int made = -1, error = 0;
    std::thread phone(
        [&]
        {
            phoneThread = ::syscall(SYS_gettid);
            made = LoopbackConnection::open(server.port);
            error = errno;
        });

    // The signal must land inside the blocked connect, which cannot end while the queue is full.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((phoneThread == 0 || blockedCall(phoneThread) != SYS_connect) &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    const bool wasInConnect = phoneThread != 0 && blockedCall(phoneThread) == SYS_connect;
    if (wasInConnect)
        ::pthread_kill(phone.native_handle(), SIGUSR1);
    while (wasInConnect && signalsTaken.load() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();

    // Room in the queue: the kernel's next try of the handshake gets through.
    const int first = server.acceptOne();
    phone.join();
    ::sigaction(SIGUSR1, &before, nullptr);
    ASSERT_TRUE(wasInConnect) << "the connect never blocked";
    EXPECT_EQ(signalsTaken.load(), 1);
    EXPECT_GE(first, 0);
    ASSERT_GE(made, 0) << std::strerror(error);

    // It is the listener's: what the phone sends arrives on the accepted side.
    const int second = server.acceptOne();
    ASSERT_GE(second, 0);
    EXPECT_TRUE(LoopbackConnection::sendAll(made, "ping", 4));
    char got[4] = {};
    EXPECT_EQ(::recv(second, got, sizeof got, MSG_WAITALL), 4);
    EXPECT_EQ(std::string(got, 4), "ping");
    for (int s : {first, second, made})
        if (s >= 0)
            ::close(s);
}
