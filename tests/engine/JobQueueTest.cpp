/*
 * Tests how a job queue drains, cancels, stops and is destroyed. The jobs write to locals of the
 * test that they capture by reference, so each test waits for its jobs before those locals go.
 * Events hold a job at a known point, which makes the order of steps certain without relying on
 * timing.
 */
#include <gtest/gtest.h>

#include "engine/JobQueue.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Start order is promised only with one thread; with three, only that each job runs once.
TEST(JobQueue, RunsEveryJobOnceAndOneThreadRunsThemInOrder)
{
    struct Case
    {
        int threads;
        bool ordered;
    };
    for (const auto& c : {Case{1, true}, Case{3, false}})
    {
        SCOPED_TRACE(c.threads);
        JobQueue queue("Tessaro test jobs", c.threads);
        std::mutex seenLock;
        std::vector<int> seen;
        std::map<int, int> runs;
        constexpr int count = 200;
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(queue.add(
                [&, i]
                {
                    const std::lock_guard<std::mutex> guard(seenLock);
                    seen.push_back(i);
                    ++runs[i];
                }));
        // Waits without a limit. Afterwards no job is running, so the results are read without the
        // lock.
        ASSERT_TRUE(queue.waitUntilIdle(-1));
        ASSERT_EQ((int) runs.size(), count);
        for (const auto& [job, times] : runs)
            EXPECT_EQ(times, 1) << job;
        if (c.ordered)
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(seen[(size_t) i], i);
    }
}

TEST(JobQueue, JobsNotStartedWhenCancelledOrStoppedNeverRun)
{
    struct Case
    {
        const char* name;
        bool stop; // else cancelPending, after which the queue takes new jobs
    };
    for (const auto& c : {Case{"cancel", false}, Case{"stop", true}})
    {
        SCOPED_TRACE(c.name);
        // With a single thread, the held first job keeps the ten behind it from starting.
        JobQueue queue("Tessaro test jobs", 1);
        juce::WaitableEvent started, release;
        std::atomic<bool> firstEnded{false}, laterRan{false}, afterRan{false};
        ASSERT_TRUE(queue.add(
            [&]
            {
                started.signal();
                release.wait();
                firstEnded = true;
            }));
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(queue.add([&] { laterRan = true; }));
        // Without this wait the first job might itself still be pending and be dropped, and
        // firstEnded would stay false.
        ASSERT_TRUE(started.wait(10000));
        std::thread releaser;
        if (c.stop)
        {
            // The stop waits for the running job, so it is released from another thread once the stop
            // is under way.
            releaser = std::thread(
                [&]
                {
                    while (!queue.isStopping())
                        std::this_thread::yield();
                    release.signal();
                });
            queue.stop();
            EXPECT_FALSE(queue.add([&] { afterRan = true; }));
        }
        else
        {
            // Cancelled while the first job is still held, so that all ten are pending; releasing
            // first would let some run.
            queue.cancelPending();
            release.signal();
            // Shows that the queue still takes work, and queues behind anything the cancel had
            // missed, so laterRan is settled once the queue is idle.
            ASSERT_TRUE(queue.add([&] { afterRan = true; }));
            ASSERT_TRUE(queue.waitUntilIdle(-1));
        }
        if (releaser.joinable())
            releaser.join();
        EXPECT_TRUE(firstEnded);
        EXPECT_FALSE(laterRan);
        EXPECT_EQ(afterRan.load(), !c.stop);
    }
}

// This test takes about six seconds: the job is held past both of the framework pool's limits (500 ms for
// a thread to leave, 5 s for a running job), beyond which that pool kills the thread and the process aborts.
TEST(JobQueue, DestroyingTheQueueWaitsForAJobHeldPastThePoolsLimitsAndKillsNothing)
{
    auto queue = std::make_unique<JobQueue>("Tessaro test jobs", 2);
    // The job reads this plain pointer because the unique_ptr is being reset on the test's thread
    // at that moment.
    auto* const held = queue.get();
    juce::WaitableEvent started, destroying, release;
    std::atomic<bool> sawStopping{false}, ended{false};
    ASSERT_TRUE(queue->add(
        [&, held]
        {
            started.signal();
            release.wait();
            sawStopping = held->isStopping();
            ended = true;
        }));
    ASSERT_TRUE(started.wait(10000));
    std::thread releaser(
        [&]
        {
            destroying.wait();
            // Just over both limits together: 500 + 5000 = 5500 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(5600));
            release.signal();
        });
    // Signalled before the reset, which blocks until the releaser lets the job go.
    destroying.signal();
    queue.reset();
    // Read before the join, so it is the destructor alone that must have waited for the job.
    EXPECT_TRUE(ended);
    EXPECT_TRUE(sawStopping);
    releaser.join();
}
