#include "remotehelp/lib/Worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using norvex::veyra::help::Worker;
using Clock = std::chrono::steady_clock;

namespace
{

/** Records what ran, in order, and lets a test wait for a count with a generous limit. */
struct Journal
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> entries;
    std::vector<Clock::time_point> times;

    void add(int v)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(v);
        times.push_back(Clock::now());
        changed.notify_all();
    }
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return entries.size() >= count; });
    }
    std::vector<Clock::time_point> timesSnapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return times;
    }
    std::vector<int> snapshot()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entries;
    }
};

/** A gate a task blocks on until the test opens it. */
struct Gate
{
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false, entered = false;

    void pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
    }
    void waitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return entered; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        cv.notify_all();
    }
};

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

} // namespace

TEST(HelpWorker, TasksPostedDuringASlowTaskRunInOrderBeforeAnOverdueTimer)
{
    Journal journal;
    Gate gate;
    Worker worker;
    worker.post(
        [&]
        {
            gate.pass();
            journal.add(0);
        });
    gate.waitEntered();
    worker.setTimer(1, [&] { journal.add(99); });
    // The timer is overdue long before the slow task ends: queued tasks still go first.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 1; i <= 3; ++i)
        worker.post([&journal, i] { journal.add(i); });
    gate.release();
    ASSERT_TRUE(journal.waitFor(5));
    worker.setTimer(0, nullptr);
    const auto seen = journal.snapshot();
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), (std::vector<int>{0, 1, 2, 3, 99}));
}

TEST(HelpWorker, ATimerSlowerThanItsPeriodRunsAgainAtOnceAndDropsTheMissedTicks)
{
    Journal journal;
    Worker worker;
    std::atomic<int> runs{0};
    // The slow run ends about 230 ms before the tick after it would be due on the grid (at 750 ms), so a
    // timer that waited for that tick is told from one that runs at once, with room for a loaded
    // machine's late wake between the two.
    std::atomic<Clock::time_point> slowEnded{};
    worker.setTimer(250,
                    [&]
                    {
                        journal.add(runs);
                        if (runs++ == 0)
                        {
                            std::this_thread::sleep_for(std::chrono::milliseconds(520));
                            slowEnded = Clock::now();
                        }
                    });
    ASSERT_TRUE(journal.waitFor(4));
    worker.setTimer(0, nullptr);
    const auto t = journal.timesSnapshot();
    // The second run follows the slow first one at once, not two catch-up runs.
    EXPECT_GE(msBetween(t[0], t[1]), 510.0);
    EXPECT_LT(msBetween(slowEnded.load(), t[1]), 200.0);
    // Then the period holds again. The ticks keep a grid, so a tick that was dispatched late (a loaded
    // machine) is followed by a shorter gap: a missed tick run as a catch-up would come at once instead.
    EXPECT_GE(msBetween(t[1], t[2]), 200.0);
    EXPECT_GE(msBetween(t[1], t[3]), 450.0);
}

TEST(HelpWorker, SetTimerFromInsideTheTimerTaskCountsTheNewPeriodFromThatCall)
{
    Journal journal;
    Worker worker;
    std::atomic<int> runs{0};
    std::function<void()> task = [&]
    {
        journal.add(runs++);
        if (runs == 1)
            worker.setTimer(1000, task);
    };
    worker.setTimer(10, task);
    ASSERT_TRUE(journal.waitFor(3));
    worker.setTimer(0, nullptr);
    const auto t = journal.timesSnapshot();
    EXPECT_GE(msBetween(t[0], t[1]), 990.0);
    // The ticks keep the grid of that call: a tick dispatched late on a loaded machine is followed by a
    // shorter gap, so the second tick is measured from the call too.
    EXPECT_GE(msBetween(t[0], t[2]), 1990.0);
}

TEST(HelpWorker, AfterStopAPostedTaskIsDestroyedWithoutRunningAndASecondStopDoesNothing)
{
    Worker worker;
    worker.stop();
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    bool ran = false;
    worker.post([token = std::move(token), &ran] { ran = true; });
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(ran);
    worker.stop();
}

TEST(HelpWorker, StopFromInsideATaskReturnsAndTheLoopEndsWhenTheTaskReturns)
{
    Journal journal;
    auto worker = std::make_unique<Worker>();
    worker->post(
        [&]
        {
            worker->stop(); // must not try to join its own thread
            journal.add(1);
        });
    worker->post([&] { journal.add(2); }); // dropped by the stop
    ASSERT_TRUE(journal.waitFor(1));
    worker.reset();
    EXPECT_EQ(journal.snapshot(), std::vector<int>{1});
}

TEST(HelpWorker, StopDropsQueuedTasksWithoutRunningThem)
{
    Gate gate;
    std::atomic<int> ran{0};
    Worker worker;
    worker.post([&] { gate.pass(); });
    gate.waitEntered();
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    worker.post([token = std::move(token), &ran] { ++ran; });
    std::thread releaser(
        [&]
        {
            while (!watch.expired())
                std::this_thread::yield();
            gate.release();
        });
    worker.stop(); // the queued task is destroyed before the join, so the releaser can open the gate
    releaser.join();
    EXPECT_EQ(ran, 0);
}

// Guards against a Worker destroyed by its own task leaving a joinable thread, which ends the process.
TEST(HelpWorker, DestroyedByItsOwnTaskItLetsTheThreadEndWhenTheTaskReturns)
{
    Journal journal;
    Gate posted;
    auto* worker = new Worker();
    auto token = std::make_shared<int>(1);
    std::weak_ptr<int> watch = token;
    worker->setTimer(1000, [token] {});
    token.reset();
    worker->post(
        [&journal, &posted, worker]
        {
            posted.pass(); // the test's own post has returned before the Worker goes
            delete worker;
            journal.add(1);
        });
    posted.waitEntered();
    posted.release();
    ASSERT_TRUE(journal.waitFor(1));
    // The timer task and its captures are let go once the thread has ended.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!watch.expired() && Clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(watch.expired());
}

TEST(HelpWorker, ATaskThatThrowsLosesOnlyItself)
{
    Journal journal;
    Worker worker;
    worker.post([] { throw std::runtime_error("no memory"); });
    worker.post([&] { journal.add(1); });
    ASSERT_TRUE(journal.waitFor(1));
}
