#include "remotehelp/lib/RtcPeerConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace norvex::veyra::rtc;

TEST(RtcPeerConnection, LettingGoOfItWaitsUntilItsLoopThreadHasClosedItAndEnded)
{
    // Regression: the loop thread went on closing the connection after its last handle was gone, so a
    // callback ran after its owner, and the loop's own end freed TLS state while the process was ending.
    std::atomic<bool> handleGone{false}, closedCallbackReturned{false};
    auto connection = std::make_unique<PeerConnection>(Configuration{});
    connection->onStateChange(
        [&](PeerConnection::State s)
        {
            if (s != PeerConnection::State::closed)
                return;
            // Holds the closing back until the handle is gone, were its end not to wait for it; since it
            // does wait, the limit lets the callback go on.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            while (!handleGone && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            closedCallbackReturned = true;
        });
    connection.reset();
    const bool returnedBeforeTheHandleWasGone = closedCallbackReturned;
    handleGone = true;
    EXPECT_TRUE(returnedBeforeTheHandleWasGone);
}
