#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

#include "platform/RealtimeWake.h"

class AudioThreadPriority;

/** The multi-core pool: real-time worker threads that run the jobs of one processing level.

    The block hands out a level as 256 lanes of job indexes; each lane is a word holding the job
    generation in its upper half and the lane's range of indexes still to run in its lower half,
    claimed one index at a time by compare-and-swap, so a worker that arrives late can never take a job
    of a newer level. Worker n serves lane n first, from the front of its range, and then helps on the
    others from the back of theirs: the lane's owner has asked for the records of its next jobs ahead,
    and a helper that took those would find them on the way to another core. The audio thread is lane 0
    and works along.
    Idle workers spin for a short, self-adjusting time around the moment the next block is expected
    and otherwise sleep on their wake, which the block gives without a lock, so a level starts on every
    core within microseconds without burning the processors between blocks. A block that is to hand
    out levels wakes sleepers at its start, so that their wake-up, tens of microseconds on a busy
    machine, runs alongside the block's own work before its first hand-out. Workers flush denormals
    to zero as the audio thread does, so a channel gives the same bits on any lane.

    Start and stop belong to the message thread; everything the block calls is lock-free and never
    allocates. The caller makes sure no hand-out runs while the pool is being started or stopped (the
    engine clears its running flag under the engine lock first).
*/
class WorkerPool
{
public:
    static constexpr int maxLanes = 256;
    static constexpr int maxWorkers = maxLanes - 1;
    /** The most jobs one hand-out holds: a lane's range lies in two 16-bit halves of its word. */
    static constexpr int maxJobs = 0xFFFF;
    static constexpr int realtimePriority = 9;
    /** Empty turns of the audio thread's wait before it yields the processor. */
    static constexpr int yieldAfterTurns = 4001;

    /** Runs job `jobIndex` of the current level on the given lane (0 = the audio thread). */
    using JobFunction = void (*)(void* context, int jobIndex, int lane);

    /** The audio device's workgroup as the workers see it. JUCE 7 has no audio workgroup, so no device
        ever offers one and there is nothing to join; the hand-over by generation is kept so that each
        worker takes up whatever the device start stores on its next pass. */
    struct DeviceWorkgroup
    {
        bool available = false;
    };

    /** One worker thread, serving its own lane first. */
    class Worker : public juce::Thread
    {
    public:
        Worker(WorkerPool& owner, int laneIndex);
        ~Worker() override;

        void run() override;

        int getLane() const noexcept { return lane; }
        /** The workgroup generation this worker last took up. Thread: any. */
        int joinedWorkgroupGeneration() const noexcept { return joinedGeneration.load(); }
        /** Length of the last idle sleep in microseconds (0 before the first). Thread: any. */
        int lastIdleSleepUs() const noexcept { return lastSleepUs.load(); }

        /** Regions of memory asked for again after idle sleeps so far. Thread: any. */
        int regionsWarmed() const noexcept { return warmedRegions.load(std::memory_order_relaxed); }

        RealtimeWake wakeSignal;
        std::atomic<bool> sleeping{false};

    private:
        friend class WorkerPool;

        /** The block whose wake this worker was last given: a worker woken at a block's start that is
            still on its way up at the hand-out has that wake pending, and it counts once. Only the
            audio thread reads and writes it. */
        int wokenInBlock = 0;

        /** A piece of memory a job on this lane used. */
        struct Touched
        {
            const char* at = nullptr;
            int bytes = 0;
        };
        /** The newest regions are kept: a lane's jobs come in the same order block after block. */
        static constexpr int maxTouched = 1024;
        /** About a core's own cache (512 KiB here): more would push out what was asked for first. */
        static constexpr int maxWarmBytes = 512 * 1024;

        void idleSleep(juce::int64 sleepTicks, int handledGeneration);
        /** Thread: this worker (a job on its lane). */
        void remember(const void* at, int bytes) noexcept;
        /** Asks for what the lane's jobs noted since the last warm-up and forgets it; stops as soon as a
            hand-out is out. Thread: this worker. */
        void warmUp(int handledGeneration) noexcept;

        WorkerPool& pool;
        const int lane;
        DeviceWorkgroup joined;
        std::atomic<int> joinedGeneration{-1};
        std::atomic<int> lastSleepUs{0};
        std::atomic<int> warmedRegions{0};
        // Only this worker's own thread reads and writes these.
        std::vector<Touched> touched = std::vector<Touched>((size_t) maxTouched);
        int touchedNext = 0, touchedCount = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Worker)
    };

    /** The workers take the priority of the audio thread the given record last noted, where there is
        one (an engine's); without one they keep the priority they start at. */
    explicit WorkerPool(const AudioThreadPriority* audioPriority = nullptr);
    ~WorkerPool();

    /** Stops the pool, then creates and starts `workers` workers (0..255) at real-time priority with
        the given period, or at normal priority with a note in the log where the system refuses.
        Thread: message. */
    void start(int workers, double periodMs);
    /** Stops and deletes every worker, waiting up to 2000 ms for each; safe on a stopped pool.
        Thread: message. */
    void stop();

    int numWorkers() const noexcept { return (int) workers.size(); }
    const Worker& getWorker(int index) const { return *workers[(size_t) index]; }
    /** Workers that run at real-time priority (the others were refused it). Thread: message. */
    int numRealtimeWorkers() const noexcept { return realtimeWorkers; }
    double getPeriodMs() const noexcept { return periodMs; }

    /** The real-time period for an engine block: half the maximum block in milliseconds (integer
        halving), or 5 ms while the block or the rate is not known. */
    static double periodForBlock(int maxBlock, double sampleRate) noexcept;

    /** Stores the device's workgroup and raises the generation so every worker takes it up.
        Thread: message. */
    void setWorkgroup(DeviceWorkgroup newWorkgroup);
    int getWorkgroupGeneration() const noexcept { return workgroupGeneration.load(); }

    // The block's side.

    /** Keeps the expected time of the next block up to date; called once at the start of each block.
        A block that expects hand-outs, while every worker sleeps, wakes one of them, whose wake-up then
        runs beside the block's own work before its hand-out; the others are woken just after the
        hand-out. Each wake is a call into the system that takes the audio thread microseconds on a
        busy or virtual machine, and before the hand-out every awake worker would wait for it.
        Thread: audio (no locks, no allocation). */
    void noteBlockStart(int numSamples, double sampleRate, bool handOutsExpected = true) noexcept;
    /** Says the block has handed out its last level. From the start of a block that expects hand-outs
        (the last one had some), or else from its first hand-out, to here, workers that ran out of jobs
        keep spinning (until the next block is due at the latest): a block can hand out several levels,
        and a wake costs tens of microseconds each time. A block that hands out nothing leaves them
        napping. Thread: audio (no locks, no allocation). */
    void noteBlockEnd() noexcept { blockRunning.store(false, std::memory_order_relaxed); }

    /** Hands out one level: lane l gets the job indexes [laneFirst[l], laneEnd[l]) for l below
        `lanesInUse` (the workers + 1), the workers are released and sleeping ones woken. Returns the
        generation of the hand-out. jobCount and every index are at most `maxJobs`.
        Thread: audio (no locks, no allocation). */
    int dispatch(JobFunction jobFunction, void* context, int jobCount, const int* laneFirst,
                 const int* laneEnd, int lanesInUse) noexcept;

    /** Notes that the job running on the given lane used [at, at + bytes). A worker that sleeps
        between blocks finds its caches cold when it wakes (other threads ran on its core, or the core
        slept deeply), and its jobs would wait on memory for what they used last time: it asks for the
        newest of these again as soon as it wakes, before the next hand-out, at no cost to the lane it
        is on. Only addresses are kept: nothing is read through them, so the memory may be gone by then.
        Lane 0 (the audio thread) notes nothing. Thread: the lane's own (a job's). */
    void noteTouched(int lane, const void* at, int bytes) noexcept
    {
        if (lane >= 1 && lane <= (int) workers.size())
            workers[(size_t) lane - 1]->remember(at, bytes);
    }

    /** Claims and runs every job of generation g it can get, starting with the given lane (from the
        front of its range), then the others (each from the back). Thread: audio (no locks, no
        allocation), or a worker. */
    void runJobs(int generation, int lane) noexcept;
    /** Claims one job of generation g from lanes 0, 1, ... in that order (the given lane's from the
        front of its range, another's from the back) and runs it on the given lane; false when none
        was left. Thread: audio (no locks, no allocation). */
    bool runOneJob(int generation, int lane) noexcept;
    /** Spins (yielding now and then) until every job of the last hand-out has finished.
        Thread: audio (no locks, no allocation). */
    void waitForJobs() const noexcept;
    /** Adapts the spin budget once per block from whether a hand-out had to wake a worker.
        Thread: audio (no locks, no allocation). */
    void adaptSpin(bool wokeSomeone) noexcept;

    int jobsFinished() const noexcept { return jobsDone.load(); }
    /** Wakes given to sleeping workers so far, at block starts and hand-outs: each worker's once a
        block, however many hand-outs find it still on its way up. Thread: any. */
    int wakesGiven() const noexcept { return wakes.load(std::memory_order_relaxed); }
    juce::int64 laneBusyTicks(int lane) const noexcept { return laneStats[(size_t) lane].busyTicks.load(); }
    /** When the given lane began its first job of a hand-out and ended its last, in high-resolution
        ticks, and the hand-out's generation (0 before the lane's first job). A lane that took no job
        of a hand-out still shows an older one's. Thread: any, read once the hand-out's jobs are done. */
    struct LaneSpan
    {
        int generation = 0;
        juce::int64 firstTicks = 0, lastTicks = 0;
    };
    LaneSpan laneSpan(int lane) const noexcept
    {
        const auto& stat = laneStats[(size_t) lane];
        return {stat.spanGeneration.load(std::memory_order_relaxed),
                stat.firstTicks.load(std::memory_order_relaxed),
                stat.lastTicks.load(std::memory_order_relaxed)};
    }
    /** When the last hand-out went out, in high-resolution ticks. Thread: any. */
    juce::int64 lastHandOutTicks() const noexcept
    {
        return lastDispatchTicks.load(std::memory_order_relaxed);
    }
    juce::int64 getSpinBudgetTicks() const noexcept { return spinBudgetTicks.load(); }
    float getWakeRatio() const noexcept { return wakeRatio; }

    /** The processor's spin-wait hint. */
    static void pause() noexcept;
    static juce::int64 ticksFromUs(double microseconds) noexcept;

private:
    struct alignas(128) LaneStat
    {
        std::atomic<juce::int64> busyTicks{0};
        // Written only by the lane's own thread, as it runs its jobs.
        std::atomic<int> spanGeneration{0};
        std::atomic<juce::int64> firstTicks{0}, lastTicks{0};
    };
    /** Adds a stretch of jobs of generation g to the lane's time and span. */
    void noteLaneSpan(int lane, int g, juce::int64 start, juce::int64 end) noexcept;

    /** The generation in the upper half of the word; below it the range's first index still to run
        and the end, 16 bits each. */
    struct alignas(128) Lane
    {
        std::atomic<juce::int64> word{0};
    };

    /** Takes the first index of the lane's range (its owner) or the last (a helper). */
    bool claim(Lane& lane, int generation, bool fromBack, int& jobIndex) noexcept;
    void runClaimed(int jobIndex, int lane) noexcept;
    /** Wakes every worker that sleeps, or with `firstOnly` the first of them; true when one slept. */
    bool wakeSleepers(bool firstOnly = false) noexcept;

    std::array<LaneStat, maxLanes> laneStats;
    /** One flag wide, so it is handed over without a lock. */
    std::atomic<DeviceWorkgroup> workgroup{DeviceWorkgroup{}};
    static_assert(std::atomic<DeviceWorkgroup>::is_always_lock_free);
    std::atomic<int> workgroupGeneration{0};
    const AudioThreadPriority* const audioPriority;
    std::vector<std::unique_ptr<Worker>> workers;
    // What a hand-out publishes: written by the audio thread once per hand-out, read by every worker as
    // it takes the level up and on every job. Nothing a worker writes shares its line, so a worker's
    // store never takes it from the others.
    alignas(64) std::atomic<juce::int64> generationWord{0};
    std::atomic<bool> stopping{false};
    std::atomic<JobFunction> job{nullptr};
    std::atomic<void*> jobContext{nullptr};
    std::atomic<int> jobCount{0};
    std::atomic<int> laneCount{1};
    // The one field the workers write, which only the audio thread waits on.
    alignas(64) std::atomic<int> jobsDone{0};
    // The block's timing: written once per block and hand-out, read by idle workers as they decide to
    // spin or sleep.
    alignas(64) std::atomic<juce::int64> nextCallbackTicks{0};
    std::atomic<bool> blockRunning{false};
    std::atomic<juce::int64> callbackWindowTicks{0};
    std::atomic<juce::int64> spinBudgetTicks{0};
    std::atomic<juce::int64> lastDispatchTicks{0};
    // The audio thread's own, apart from everything the workers read.
    alignas(64) int generation = 0;
    bool adaptPending = false;
    /** This block's start found a worker asleep: its first hand-out adapts the spin as if it had to
        wake one. */
    bool wokeAtStart = false;
    /** Counts the blocks started, so that a worker's wake counts once a block. */
    int blockSerial = 1;
    std::atomic<int> wakes{0};
    float wakeRatio = 0.0f;
    juce::int64 lastCallbackTicks = 0, avgIntervalTicks = 0;
    std::array<Lane, maxLanes> lanes;

    double periodMs = 0.0;
    int realtimeWorkers = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WorkerPool)
};
