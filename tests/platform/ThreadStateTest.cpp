#include <gtest/gtest.h>

#include "platform/ThreadState.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
/** Polls until the thread's state reads `ready`, or 5 s pass; a state read at any moment can only be
    what the thread is doing then, so a thread just started or just parked is given time to get there. */
bool reaches(int id, bool ready)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until)
    {
        if (ThreadState::isReadyToRun(id) == ready)
            return true;
        std::this_thread::yield();
    }
    return false;
}
} // namespace

TEST(ThreadState, AWorkingThreadReadsReadyAndABlockedOneOrAStrangerDoesNot)
{
    EXPECT_TRUE(ThreadState::isReadyToRun(ThreadState::currentId()));
    EXPECT_FALSE(ThreadState::isReadyToRun(-1));
    EXPECT_FALSE(ThreadState::isReadyToRun(0));

    std::atomic<int> id{0};
    std::atomic<bool> spin{true}, park{false};
    std::mutex lock;
    std::condition_variable wake;
    std::thread other(
        [&]
        {
            id = ThreadState::currentId();
            while (spin)
            {
            }
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [&] { return park.load(); });
        });
    while (id == 0)
        std::this_thread::yield();
    EXPECT_NE(id.load(), ThreadState::currentId());
    EXPECT_TRUE(reaches(id, true)) << "a spinning thread reads as not ready";
    spin = false;
    EXPECT_TRUE(reaches(id, false)) << "a thread waiting on a condition reads as ready";
    {
        std::lock_guard<std::mutex> guard(lock);
        park = true;
    }
    wake.notify_all();
    other.join();
    EXPECT_FALSE(ThreadState::isReadyToRun(id)) << "an ended thread reads as ready";
}
