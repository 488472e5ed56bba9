#include "support/ClosedPort.h"
#include "Recorder.h"

#include "jamroom/lib/signal/WebSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

using norvex::veyra::WebSocket;
using namespace veyratest;

namespace
{

/** Descriptors this process holds open: a socket's network queue holds three while it lives. */
size_t openDescriptors()
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace

// Guards against a socket whose thread had run out of work keeping its state (network queue, its
// descriptors and the TLS context) for ever through the handlers its close and its end left queued.
TEST(WebSocket, ASocketGoneAfterItsConnectionFailedReleasesItsDescriptors)
{
    const ClosedPort closed;
    const std::string refused = "wss://127.0.0.1:" + std::to_string(closed.port) + "/ws";
    for (const bool closes : {true, false})
    {
        const size_t before = openDescriptors();
        for (int round = 0; round < 8; ++round)
        {
            std::atomic<bool> failed{false};
            WebSocket socket;
            socket.onError([&](const std::string&) { failed.store(true); });
            socket.open(refused);
            ASSERT_TRUE(eventually([&] { return failed.load(); }));
            if (closes)
                socket.close();
        }
        EXPECT_EQ(openDescriptors(), before)
            << (closes ? "closed after its error" : "left alone after its error");
    }
}
