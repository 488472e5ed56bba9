#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <initializer_list>
#include <thread>
#include <vector>

#include <csignal>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/WorkerPool.h"
#include "support/LockCounter.h"
#include "support/ProcessThreads.h"

namespace
{
/** Takes away this thread's right to real-time scheduling for its lifetime: CAP_SYS_NICE leaves the
    effective set (capabilities are per thread) and the soft real-time priority limit drops to 0. */
class NoRealtimeRights
{
public:
    NoRealtimeRights()
    {
        syscall(SYS_capget, &header, saved);
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        reduced[0].effective &= ~(1u << CAP_SYS_NICE);
        syscall(SYS_capset, &header, reduced);
        getrlimit(RLIMIT_RTPRIO, &savedLimit);
        rlimit none = savedLimit;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_RTPRIO, &none);
    }
    ~NoRealtimeRights()
    {
        syscall(SYS_capset, &header, saved);
        setrlimit(RLIMIT_RTPRIO, &savedLimit);
    }

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2] = {};
    rlimit savedLimit{};
};

/** Collects what is written to the log while it is the current logger. */
struct LogCapture : juce::Logger
{
    LogCapture() { juce::Logger::setCurrentLogger(this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& message) override { text << message << "\n"; }
    juce::String text;
};

juce::String kernelThreadNames()
{
    juce::String names;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        names << task.getChildFile("comm").loadFileAsString().trim() << "\n";
    return names;
}

/** Waits (up to a generous limit, which a loaded machine may need) until the condition holds. */
template <typename Condition> bool eventually(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/** What a level's job does: counts itself, burns a few microseconds, notes the lane it ran on. */
struct LevelJobs
{
    std::vector<std::atomic<int>> hits;
    std::vector<int> ranOnLane;
    int spinUs = 0;
    /** The calling lane's first job waits until a worker has started one: on a loaded machine a
        worker at normal priority can wake after the caller has done every job itself. */
    bool callerWaitsForAWorker = false;
    std::atomic<bool> aWorkerRan{false};

    explicit LevelJobs(int count) : hits((size_t) count), ranOnLane((size_t) count, -1) {}

    static void run(void* context, int jobIndex, int lane)
    {
        auto& self = *static_cast<LevelJobs*>(context);
        self.hits[(size_t) jobIndex].fetch_add(1);
        self.ranOnLane[(size_t) jobIndex] = lane;
        if (lane != 0)
            self.aWorkerRan.store(true);
        else if (self.callerWaitsForAWorker)
        {
            const auto limit = juce::Time::getMillisecondCounterHiRes() + 20000.0;
            while (!self.aWorkerRan.load() && juce::Time::getMillisecondCounterHiRes() < limit)
                WorkerPool::pause();
        }
        const auto until = juce::Time::getHighResolutionTicks() + WorkerPool::ticksFromUs(self.spinUs);
        while (juce::Time::getHighResolutionTicks() < until)
            WorkerPool::pause();
    }
};

/** Splits jobCount jobs over lanes 1..workers as the block does (lane 0, the audio thread, gets none),
    hands them out and works along until every job is done. */
int runLevel(WorkerPool& pool, LevelJobs& jobs, int workers)
{
    const int jobCount = (int) jobs.hits.size();
    std::vector<int> first((size_t) workers + 1, 0), end((size_t) workers + 1, 0);
    int next = 0;
    for (int k = 0; k < workers; ++k)
    {
        // Uneven ranges: the first lanes take more.
        const int share =
            (jobCount - next) / (workers - k) + ((jobCount - next) % (workers - k) != 0 ? 1 : 0);
        first[(size_t) k + 1] = next;
        end[(size_t) k + 1] = next + share;
        next += share;
    }
    const int g = pool.dispatch(&LevelJobs::run, &jobs, jobCount, first.data(), end.data(), workers + 1);
    while (pool.runOneJob(g, 0))
    {
    }
    pool.waitForJobs();
    return g;
}

/** Waits (with a generous limit) until every worker of the pool sleeps; false when one never did. */
bool waitUntilAllSleep(const WorkerPool& pool)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;)
    {
        bool all = true;
        for (int i = 0; i < pool.numWorkers(); ++i)
            all = all && pool.getWorker(i).sleeping.load();
        if (all)
            return true;
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::yield();
    }
}

/** Notes the order in which jobs ran, for a pool whose lanes are all served by the caller. */
struct OrderedJobs
{
    std::vector<int> order;

    static void run(void* context, int jobIndex, int)
    {
        static_cast<OrderedJobs*>(context)->order.push_back(jobIndex);
    }
};

/** Jobs that multiply two small numbers whose product lies in the denormal range, noting the lane. */
struct DenormalJobs
{
    static constexpr int count = 8;
    std::atomic<float> products[count];
    std::atomic<int> lanes[count];

    static void run(void* context, int jobIndex, int lane)
    {
        auto& self = *static_cast<DenormalJobs*>(context);
        volatile float tiny = 1.0e-30f;
        volatile float factor = 1.0e-10f;
        self.products[jobIndex] = tiny * factor;
        self.lanes[jobIndex] = lane;
    }
};
} // namespace

TEST(WorkerPool, EveryJobOfEveryLevelRunsExactlyOnce)
{
    WorkerPool pool;
    for (int workers : {1, 2, 4, 7})
    {
        SCOPED_TRACE("workers " + std::to_string(workers));
        pool.start(workers, 5.0);
        ASSERT_EQ(pool.numWorkers(), workers);
        juce::int64 workerBusy = 0;
        for (int level = 0; level < 60; ++level)
        {
            // Widths below, at and above the worker count; a few levels long enough for sleepers to wake.
            const int width = 1 + (level * 7) % 40;
            LevelJobs jobs(width);
            jobs.spinUs = level % 10 == 0 ? 200 : 2;
            jobs.callerWaitsForAWorker = level == 10; // 31 jobs: more than any lane count
            pool.noteBlockStart(128, 48000.0);
            runLevel(pool, jobs, workers);
            ASSERT_EQ(pool.jobsFinished(), width);
            for (int j = 0; j < width; ++j)
                ASSERT_EQ(jobs.hits[(size_t) j].load(), 1) << "level " << level << " job " << j;
        }
        for (int lane = 1; lane <= workers; ++lane)
            workerBusy += pool.laneBusyTicks(lane);
        EXPECT_GT(workerBusy, 0) << "the workers never took a job";
        pool.stop();
    }
}

TEST(WorkerPool, OneLaneOrNoneIsTreatedAsOne)
{
    WorkerPool pool;
    pool.start(0, 5.0);
    for (int lanesInUse : {0, 1})
    {
        LevelJobs jobs(5);
        const int first[] = {0}, end[] = {5};
        const int g = pool.dispatch(&LevelJobs::run, &jobs, 5, first, end, lanesInUse);
        pool.runJobs(g, 0);
        pool.waitForJobs();
        for (auto& hit : jobs.hits)
            EXPECT_EQ(hit.load(), 1);
        EXPECT_EQ(jobs.ranOnLane[4], 0);
    }
}

TEST(WorkerPool, ALaneIsServedFromItsFrontByItsOwnerAndFromItsBackByHelpers)
{
    // Guards against a helper taking the very jobs whose records the lane's owner asked for next.
    struct Case
    {
        const char* name;
        int lane;
        bool oneAtATime;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"the audio thread, one job at a time", 0, true, {0, 1, 4, 3, 2, 7, 6, 5}},
        {"the audio thread, all at once", 0, false, {0, 1, 4, 3, 2, 7, 6, 5}},
        {"worker 1, all at once", 1, false, {2, 3, 4, 7, 6, 5, 1, 0}},
        {"worker 2, all at once", 2, false, {5, 6, 7, 1, 0, 4, 3, 2}},
    };
    WorkerPool pool;
    pool.start(0, 5.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrderedJobs jobs;
        const int first[] = {0, 2, 5}, end[] = {2, 5, 8};
        const int g = pool.dispatch(&OrderedJobs::run, &jobs, 8, first, end, 3);
        if (c.oneAtATime)
            while (pool.runOneJob(g, c.lane))
            {
            }
        else
            pool.runJobs(g, c.lane);
        pool.waitForJobs();
        EXPECT_EQ(jobs.order, c.order);
    }
}

TEST(WorkerPool, ALanesSpanRunsFromItsFirstJobOfAHandOutToTheEndOfItsLast)
{
    // What the benchmark's phases of a block are read from: a span kept from an older hand-out, or one
    // that began before its own hand-out, would make a lane look early or late.
    for (const bool oneAtATime : {true, false})
    {
        SCOPED_TRACE(oneAtATime ? "one job at a time" : "all at once");
        WorkerPool pool;
        pool.start(0, 5.0);
        for (int round = 0; round < 2; ++round)
        {
            LevelJobs jobs(6);
            jobs.spinUs = 40;
            const int first[] = {0, 3}, end[] = {3, 6};
            const int g = pool.dispatch(&LevelJobs::run, &jobs, 6, first, end, 2);
            const auto handOut = pool.lastHandOutTicks();
            if (oneAtATime)
                while (pool.runOneJob(g, 0))
                {
                }
            else
                pool.runJobs(g, 0);
            pool.waitForJobs();
            const auto after = juce::Time::getHighResolutionTicks();

            const auto span = pool.laneSpan(0);
            EXPECT_EQ(span.generation, g) << "round " << round;
            EXPECT_GE(span.firstTicks, handOut) << "round " << round;
            EXPECT_LE(span.lastTicks, after) << "round " << round;
            EXPECT_GE(span.lastTicks - span.firstTicks, WorkerPool::ticksFromUs(6 * 40)) << "round " << round;
            // Lane 1's jobs were all the caller's: its own lane ran none.
            EXPECT_EQ(pool.laneSpan(1).generation, 0) << "round " << round;
        }
    }
}

TEST(WorkerPool, StartsAndStopsManyTimesWithoutLeavingThreads)
{
    // The pool's workers, by the name each gives itself: other threads of the process are not its own.
    const juce::String workers = "Tessaro wkr ";
    const int baseline = ProcessThreads::settled(workers);
    WorkerPool pool;
    pool.stop(); // stopping a pool that never ran is harmless
    for (int round = 0; round < 25; ++round)
    {
        const int started = 1 + round % 7;
        pool.start(started, 5.33);
        EXPECT_EQ(ProcessThreads::settleAt(workers, baseline + started), baseline + started)
            << "round " << round;
        if (round % 3 == 0)
        {
            LevelJobs jobs(16);
            runLevel(pool, jobs, started);
        }
        if (round % 2 == 0)
            pool.stop();
        // Odd rounds leave the pool running: the next start stops it first.
    }
    pool.stop();
    pool.stop();
    EXPECT_EQ(pool.numWorkers(), 0);
    EXPECT_EQ(ProcessThreads::settleAt(workers, baseline), baseline);
}

TEST(WorkerPool, WorkersAreNamedAfterTheirLanes)
{
    WorkerPool pool;
    pool.start(3, 5.0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pool.getWorker(i).getThreadName(), "Tessaro audio worker " + juce::String(i + 1));
        EXPECT_EQ(pool.getWorker(i).getLane(), i + 1);
        EXPECT_TRUE(pool.getWorker(i).isThreadRunning());
    }
    // The kernel shows a short form of the name, once each thread has started and named itself.
    const auto named = [](const juce::String& names)
    {
        for (int i = 1; i <= 3; ++i)
            if (!names.contains("Tessaro wkr " + juce::String(i) + "\n"))
                return false;
        return true;
    };
    EXPECT_TRUE(eventually([&] { return named(kernelThreadNames()); })) << kernelThreadNames();
    EXPECT_GE(pool.getPeriodMs(), 5.0);
}

TEST(WorkerPool, RealTimePeriodIsHalfTheEngineBlock)
{
    struct Case
    {
        int maxBlock;
        double rate;
        double periodMs;
    };
    const Case cases[] = {
        {512, 48000.0, 5.3333},                      // a 256- or a 32-sample device block
        {2048, 48000.0, 21.3333},                    // a 1024-sample device block
        {963, 48000.0, 10.0208},                     // odd blocks halve as integers: 481 samples
        {1024, 96000.0, 5.3333},  {0, 48000.0, 5.0}, // not yet known
        {512, 0.0, 5.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(WorkerPool::periodForBlock(c.maxBlock, c.rate), c.periodMs, 0.0001) << c.maxBlock;
}

TEST(WorkerPool, IdleWorkersSleepLongWithoutBlocksAndNapShortBetweenBlocks)
{
    WorkerPool pool;
    pool.start(1, 5.0);
    const auto& worker = pool.getWorker(0);

    // Nothing handed out yet: 20 ms steps.
    EXPECT_TRUE(eventually([&] { return worker.lastIdleSleepUs() == 20000; })) << worker.lastIdleSleepUs();

    // Blocks of 128 samples at 48 kHz (2.67 ms): the worker naps until shortly before each one. When a
    // loaded machine holds this thread up for a quarter of a second, the worker rightly goes back to
    // long sleeps, and the late blocks then come back to back before it has woken: blocks go on until
    // it has napped again.
    const auto period = std::chrono::microseconds(2667);
    auto next = std::chrono::steady_clock::now();
    const auto giveUp = next + std::chrono::seconds(20);
    const auto napsShort = [&]
    {
        const int us = worker.lastIdleSleepUs();
        return us > 0 && us <= 5000;
    };
    for (int block = 0; block < 120 || (!napsShort() && std::chrono::steady_clock::now() < giveUp); ++block)
    {
        std::this_thread::sleep_until(next);
        next += period;
        pool.noteBlockStart(128, 48000.0);
        LevelJobs jobs(2);
        runLevel(pool, jobs, 1);
        pool.noteBlockEnd();
    }
    EXPECT_TRUE(napsShort()) << worker.lastIdleSleepUs();

    // Blocks stop: after a quarter of a second the worker is back to long sleeps.
    EXPECT_TRUE(eventually([&] { return worker.lastIdleSleepUs() == 20000; })) << worker.lastIdleSleepUs();
}

TEST(WorkerPool, WorkersStayAwakeBetweenTheHandOutsOfABlockAndNapAfterItsEnd)
{
    // Guards against workers falling asleep between a level and its split sums: each wake costs tens
    // of microseconds of the block.
    WorkerPool pool;
    pool.start(2, 5.0);
    pool.noteBlockStart(48000, 48000.0); // a one-second block, far longer than anything below
    LevelJobs level(4);
    runLevel(pool, level, 2);
    auto noneSleeps = [&]
    {
        for (int i = 0; i < pool.numWorkers(); ++i)
            if (pool.getWorker(i).sleeping.load())
                return false;
        return true;
    };
    ASSERT_TRUE(eventually(noneSleeps)) << "the hand-out woke every worker";

    // The audio thread's own part between the hand-outs: many times the idle spin before a nap.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
    while (std::chrono::steady_clock::now() < until)
        WorkerPool::pause();
    EXPECT_TRUE(noneSleeps());

    LevelJobs sums(4);
    runLevel(pool, sums, 2);
    for (const auto& hits : sums.hits)
        EXPECT_EQ(hits.load(), 1);
    pool.noteBlockEnd();
    EXPECT_TRUE(waitUntilAllSleep(pool)) << "after the block's end idle workers nap until the next";
}

// Guards against a sleeping worker being woken only by the block's first hand-out, its wake-up later
// than the others' start, instead of at the block's start, where the wake-up runs alongside the work
// before the hand-out.
TEST(WorkerPool, ABlockThatIsToHandOutWakesSleepingWorkersAtItsStart)
{
    WorkerPool pool;
    pool.start(3, 5.0);
    ASSERT_TRUE(waitUntilAllSleep(pool)) << "the workers never went to sleep";
    pool.noteBlockStart(128, 48000.0, false);
    EXPECT_EQ(pool.wakesGiven(), 0) << "a block that hands nothing out leaves them napping";
    pool.noteBlockEnd();

    ASSERT_TRUE(waitUntilAllSleep(pool)) << "the workers never went back to sleep";
    pool.noteBlockStart(128, 48000.0, true);
    // Their sleeps last 20 ms: for none of three to be woken, all would have to end within the few
    // microseconds between the look above and the block's start.
    EXPECT_GT(pool.wakesGiven(), 0);
    LevelJobs jobs(6);
    runLevel(pool, jobs, 3);
    pool.noteBlockEnd();
    for (const auto& hits : jobs.hits)
        EXPECT_EQ(hits.load(), 1);
}

namespace
{
/** Holds threads of this process where they are, inside a signal handler, until released: a worker
    held in its sleep keeps its flag up and cannot take a wake, as one still on its way up does. */
class ThreadHold
{
public:
    ThreadHold()
    {
        struct sigaction action = {};
        action.sa_handler = &ThreadHold::handle;
        sigemptyset(&action.sa_mask);
        sigaction(holdSignal(), &action, &saved);
    }
    ~ThreadHold()
    {
        for (int i = 0; i < maxHeld; ++i)
            releaseSlot(i);
        sigaction(holdSignal(), &saved, nullptr);
    }

    /** Stops the given worker of the pool; false when it never stopped. */
    bool hold(int workerIndex)
    {
        const pid_t tid = threadNamed("Tessaro wkr " + juce::String(workerIndex + 1));
        auto& slot = slots()[(size_t) workerIndex];
        if (tid == 0 || slot.inHandler.load())
            return false;
        slot.tid.store(tid);
        slot.holding.store(true);
        syscall(SYS_tgkill, getpid(), tid, holdSignal());
        return eventually([&slot] { return slot.inHandler.load(); });
    }

    /** Stops the given workers while each of them sleeps: a sleep can end between the look and the
        signal, and a worker caught awake is let go and waited for again. */
    bool holdAsleep(const WorkerPool& pool, std::initializer_list<int> workerIndexes)
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            bool allAsleep = true;
            for (const int w : workerIndexes)
            {
                const auto& worker = pool.getWorker(w);
                allAsleep = allAsleep && eventually([&worker] { return worker.sleeping.load(); }) &&
                            hold(w) && worker.sleeping.load();
                if (!allAsleep)
                    break;
            }
            if (allAsleep)
                return true;
            for (const int w : workerIndexes)
                release(w);
        }
        return false;
    }

    /** Lets the given worker go on. */
    void release(int workerIndex) { releaseSlot(workerIndex); }

private:
    static constexpr int maxHeld = 8;
    struct Slot
    {
        std::atomic<pid_t> tid{0};
        std::atomic<bool> holding{false}, inHandler{false};
    };
    static std::array<Slot, maxHeld>& slots()
    {
        static std::array<Slot, maxHeld> table;
        return table;
    }
    static int holdSignal() { return SIGRTMIN + 1; }
    static pid_t threadNamed(const juce::String& name)
    {
        for (const auto& task :
             juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
            if (task.getChildFile("comm").loadFileAsString().trim() == name)
                return (pid_t) task.getFileName().getIntValue();
        return 0;
    }
    static void releaseSlot(int i)
    {
        auto& slot = slots()[(size_t) i];
        slot.holding.store(false);
        eventually([&slot] { return !slot.inHandler.load(); });
    }
    static void handle(int)
    {
        const auto self = (pid_t) syscall(SYS_gettid);
        for (auto& slot : slots())
            if (slot.tid.load() == self)
            {
                slot.inHandler.store(true);
                while (slot.holding.load())
                    WorkerPool::pause();
                slot.inHandler.store(false);
            }
    }

    struct sigaction saved = {};
};
} // namespace

// Guards against a worker woken at a block's start and still asleep at the hand-out being counted as
// woken twice: the hand-out's ask finds its wake pending and gives none.
TEST(WorkerPool, AWorkerWokenAtABlocksStartCountsOneWakeThatBlockEvenWhenStillAsleepAtTheHandOut)
{
    WorkerPool pool;
    pool.start(1, 5.0);
    ThreadHold hold;
    const auto& worker = pool.getWorker(0);
    for (int block = 1; block <= 3; ++block)
    {
        ASSERT_TRUE(hold.holdAsleep(pool, {0})) << "the worker could not be held in its sleep";

        pool.noteBlockStart(128, 48000.0, true);
        EXPECT_EQ(pool.wakesGiven(), block) << "woken at the block's start";
        LevelJobs first(4), second(4);
        runLevel(pool, first, 1);
        runLevel(pool, second, 1);
        EXPECT_TRUE(worker.sleeping.load()) << "still held through both hand-outs";
        EXPECT_EQ(pool.wakesGiven(), block) << "its one wake of the block, counted once";
        hold.release(0);
        pool.noteBlockEnd();
        for (const auto* jobs : {&first, &second})
            for (const auto& hits : jobs->hits)
                EXPECT_EQ(hits.load(), 1);
    }
}

// Guards against the block's start holding up the hand-out with wakes (each a call into the system
// that takes microseconds) while a worker is awake to start on it, and against a block whose workers
// all sleep handing out with none of them on the way up; the sleepers are woken at the hand-out.
TEST(WorkerPool, ABlocksStartWakesOneSleeperOnlyWhenNoWorkerIsAwakeAndTheHandOutTheRest)
{
    WorkerPool pool;
    pool.start(3, 5.0);
    ThreadHold hold;
    ASSERT_TRUE(hold.holdAsleep(pool, {0, 1, 2})) << "the workers could not be held in their sleep";
    const auto& first = pool.getWorker(0);

    struct Case
    {
        const char* what;
        int startWakes, handOutWakes;
    };
    // First all three asleep; then the first worker awake (let go after the block's wake, then held
    // awake) beside the two still held asleep.
    const Case cases[] = {{"every worker asleep", 1, 2}, {"one worker awake", 0, 2}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(pool.getWorker(1).sleeping.load() && pool.getWorker(2).sleeping.load()) << c.what;
        const int before = pool.wakesGiven();
        // A one-second block: the first worker, once woken, stays awake until the block's end.
        pool.noteBlockStart(48000, 48000.0, true);
        EXPECT_EQ(pool.wakesGiven() - before, c.startWakes) << c.what;
        LevelJobs jobs(6);
        runLevel(pool, jobs, 3);
        EXPECT_EQ(pool.wakesGiven() - before, c.startWakes + c.handOutWakes) << c.what;
        for (const auto& hits : jobs.hits)
            EXPECT_EQ(hits.load(), 1) << c.what;
        if (c.startWakes == 1)
        {
            hold.release(0);
            ASSERT_TRUE(eventually([&] { return !first.sleeping.load(); })) << "the woken one got up";
            // Within the one-second block it stays awake.
            ASSERT_TRUE(hold.hold(0)) << "held awake";
            ASSERT_FALSE(first.sleeping.load());
        }
        pool.noteBlockEnd();
    }
}

TEST(WorkerPool, SpinBudgetStartsAt250AndStaysWithin60To600Microseconds)
{
    WorkerPool pool;
    pool.start(0, 5.0);
    EXPECT_EQ(pool.getSpinBudgetTicks(), WorkerPool::ticksFromUs(250.0));

    pool.adaptSpin(true); // not asked for by a block: no change
    EXPECT_EQ(pool.getSpinBudgetTicks(), WorkerPool::ticksFromUs(250.0));

    for (int i = 0; i < 500; ++i)
    {
        pool.noteBlockStart(128, 48000.0);
        pool.adaptSpin(true);
        pool.adaptSpin(true); // only the first hand-out of a block counts
    }
    EXPECT_EQ(pool.getSpinBudgetTicks(), WorkerPool::ticksFromUs(600.0));

    for (int i = 0; i < 500; ++i)
    {
        pool.noteBlockStart(128, 48000.0);
        pool.adaptSpin(false);
    }
    EXPECT_EQ(pool.getSpinBudgetTicks(), WorkerPool::ticksFromUs(60.0));

    pool.start(0, 5.0); // a restart begins again at 250 us
    EXPECT_EQ(pool.getSpinBudgetTicks(), WorkerPool::ticksFromUs(250.0));
}

TEST(WorkerPool, EveryWorkerTakesUpANewWorkgroup)
{
    WorkerPool pool;
    pool.start(4, 5.0);
    const int before = pool.getWorkgroupGeneration();
    pool.setWorkgroup({});
    EXPECT_EQ(pool.getWorkgroupGeneration(), before + 1);
    for (int i = 0; i < 4; ++i)
    {
        // Each worker looks at the generation on every pass; a sleeping one within its 20 ms sleep.
        const auto& worker = pool.getWorker(i);
        EXPECT_TRUE(eventually([&] { return worker.joinedWorkgroupGeneration() == before + 1; }))
            << "worker " << i + 1;
    }
}

TEST(WorkerPool, WithoutRealTimeRightsWorkersRunAtNormalPriorityWithANoteInTheLog)
{
    WorkerPool pool;
    {
        const LogCapture log;
        const NoRealtimeRights noRights;
        pool.start(2, 5.0);
        EXPECT_TRUE(log.text.contains("refused real-time priority, 2 of 2 workers run at normal priority"))
            << log.text;
    }
    ASSERT_EQ(pool.numWorkers(), 2);
    EXPECT_EQ(pool.numRealtimeWorkers(), 0);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(pool.getWorker(i).isRealtime());
        EXPECT_TRUE(pool.getWorker(i).isThreadRunning());
    }
    LevelJobs jobs(24);
    jobs.spinUs = 300;
    jobs.callerWaitsForAWorker = true;
    runLevel(pool, jobs, 2);
    for (auto& hit : jobs.hits)
        EXPECT_EQ(hit.load(), 1);
    EXPECT_GT(pool.laneBusyTicks(1) + pool.laneBusyTicks(2), 0);

    // Where the system grants it, the same start is real-time and says nothing.
    const LogCapture log;
    pool.start(2, 5.0);
    if (pool.numRealtimeWorkers() == 0)
        GTEST_SKIP() << "this system grants no real-time scheduling";
    EXPECT_EQ(pool.numRealtimeWorkers(), 2);
    EXPECT_TRUE(pool.getWorker(0).isRealtime());
    EXPECT_TRUE(log.text.isEmpty()) << log.text;
}

// Guards against the block waking a sleeping worker through an event that signals under a mutex.
TEST(WorkerPool, HandingOutToSleepingWorkersTakesNoLock)
{
    WorkerPool pool;
    pool.start(3, 5.0);
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(waitUntilAllSleep(pool)) << "the workers never went to sleep";
        LevelJobs jobs(6);
        const int first[] = {0, 0, 2, 4}, end[] = {0, 2, 4, 6};
        long locks = 0;
        int g = 0;
        {
            const LockCounter counter;
            g = pool.dispatch(&LevelJobs::run, &jobs, 6, first, end, 4);
            locks = counter.count();
        }
        // Lane 0 takes no share and does not work along: the sleepers must wake to finish the level.
        pool.waitForJobs();
        EXPECT_EQ(locks, 0);
        EXPECT_GT(g, 0);
        for (auto& hit : jobs.hits)
            EXPECT_EQ(hit.load(), 1);
    }
    if (!LockCounter::available())
        GTEST_SKIP() << "lock counting is off in sanitizer builds";
}

// Guards against workers running channel jobs with denormals on while the audio thread flushes them.
TEST(WorkerPool, WorkersFlushDenormalsToZero)
{
    WorkerPool pool;
    pool.start(2, 5.0);
    DenormalJobs jobs;
    const int first[] = {0, 0, 4}, end[] = {0, 4, DenormalJobs::count};
    pool.dispatch(&DenormalJobs::run, &jobs, DenormalJobs::count, first, end, 3);
    pool.waitForJobs();
    for (int j = 0; j < DenormalJobs::count; ++j)
    {
        EXPECT_GE(jobs.lanes[j].load(), 1) << "job " << j;
        EXPECT_EQ(jobs.products[j].load(), 0.0f) << "job " << j << " on lane " << jobs.lanes[j].load();
    }

    // The same product on this thread, which has no flushing set, is a denormal: the check can fail.
    volatile float tiny = 1.0e-30f;
    volatile float factor = 1.0e-10f;
    EXPECT_GT(tiny * factor, 0.0f);
}

namespace
{
/** Jobs that each note a few pieces of memory for their lane's warm-up; the caller's lane waits until
    a worker has run one, so the workers' lanes note something even on a loaded machine. */
struct NotingJobs
{
    static constexpr int regionsPerJob = 3;
    WorkerPool* pool = nullptr;
    std::vector<float> memory = std::vector<float>(4096);
    std::atomic<int> notedOnWorkers{0};
    std::atomic<bool> aWorkerRan{false};

    static void run(void* context, int jobIndex, int lane)
    {
        auto& self = *static_cast<NotingJobs*>(context);
        if (lane != 0)
            self.aWorkerRan.store(true);
        else
            eventually([&self] { return self.aWorkerRan.load(); });
        for (int r = 0; r < regionsPerJob; ++r)
            self.pool->noteTouched(lane, &self.memory[(size_t) ((jobIndex * regionsPerJob + r) % 64) * 64],
                                   200);
        if (lane != 0)
            self.notedOnWorkers.fetch_add(regionsPerJob);
    }
};

int regionsWarmed(const WorkerPool& pool)
{
    int sum = 0;
    for (int i = 0; i < pool.numWorkers(); ++i)
        sum += pool.getWorker(i).regionsWarmed();
    return sum;
}

int runNotingLevel(WorkerPool& pool, NotingJobs& jobs, int jobCount, int workers)
{
    std::vector<int> first((size_t) workers + 1, 0), end((size_t) workers + 1, 0);
    for (int k = 0; k <= workers; ++k)
    {
        first[(size_t) k] = jobCount * k / (workers + 1);
        end[(size_t) k] = jobCount * (k + 1) / (workers + 1);
    }
    // Each level's caller waits for a worker of its own level.
    jobs.aWorkerRan.store(false);
    const int g = pool.dispatch(&NotingJobs::run, &jobs, jobCount, first.data(), end.data(), workers + 1);
    pool.runJobs(g, 0);
    pool.waitForJobs();
    return g;
}
} // namespace

// Guards against a worker waking from its sleep between blocks with its caches gone cold and its jobs
// then waiting on memory for everything they used the block before: it asks for the memory its jobs
// noted as it wakes, once, and forgets it.
TEST(WorkerPool, AWorkerThatSleptAsksOnceForTheMemoryItsJobsUsed)
{
    WorkerPool pool;
    pool.start(2, 5.0);
    NotingJobs jobs;
    jobs.pool = &pool;

    runNotingLevel(pool, jobs, 12, 2);
    const int firstNoted = jobs.notedOnWorkers.load();
    ASSERT_GT(firstNoted, 0);
    // Every worker sleeps after the level and wakes on its own within 20 ms.
    ASSERT_TRUE(eventually([&] { return regionsWarmed(pool) >= firstNoted; }));
    EXPECT_EQ(regionsWarmed(pool), firstNoted) << "the caller's lane notes nothing";

    runNotingLevel(pool, jobs, 12, 2);
    const int bothNoted = jobs.notedOnWorkers.load();
    ASSERT_GT(bothNoted, firstNoted);
    ASSERT_TRUE(eventually([&] { return regionsWarmed(pool) >= bothNoted; }));
    EXPECT_EQ(regionsWarmed(pool), bothNoted) << "what was asked for once is forgotten";
}
