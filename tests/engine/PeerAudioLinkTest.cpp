/*
 * Checks that detaching a PeerAudioLink waits for its reader: a second thread holds a Use of the
 * link while the main thread attaches null, and atomic flags record which of the two finished
 * first.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "engine/PeerAudioLink.h"

TEST(PeerAudioLinkTeardown, DetachReturnsOnlyAfterTheAudioThreadLetGo)
{
    // Guards against the carrier being freed while an audio block still pushes or pulls through it.
    PeerAudioLink bridge;
    int user = 0;
    bridge.attach(&user, nullptr, nullptr);
    std::atomic<bool> holding{false}, released{false}, returned{false};
    std::thread audio(
        [&]
        {
            const PeerAudioLink::Use use(bridge);
            holding = true;
            while (bridge.binding.load() != nullptr)
                std::this_thread::yield();
            EXPECT_FALSE(returned.load());
            released = true;
        });
    // Detaching before the other thread holds its Use would prove nothing.
    while (!holding)
        std::this_thread::yield();
    bridge.attach(nullptr, nullptr, nullptr);
    returned = true;
    EXPECT_TRUE(released.load());
    audio.join();
    const PeerAudioLink::Use after(bridge);
    EXPECT_EQ(after.binding(), nullptr);
}
