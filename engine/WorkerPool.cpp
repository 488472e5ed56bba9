#include "engine/WorkerPool.h"

#include "engine/AudioThreadPriority.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <thread>

#if JUCE_INTEL
#include <immintrin.h>
#endif

namespace
{
constexpr int maxGeneration = 0x7FFFFFFF;

juce::int64 now() noexcept
{
    return juce::Time::getHighResolutionTicks();
}

double ticksPerSecond() noexcept
{
    static const double perSecond = (double) juce::Time::getHighResolutionTicksPerSecond();
    return perSecond;
}

int generationOf(juce::int64 word) noexcept
{
    return (int) (word >> 32);
}

// A lane's range: its first index still to run above its end, each in a half of the word's low half.
constexpr int indexBits = 16;
constexpr juce::int64 indexMask = WorkerPool::maxJobs;
static_assert(WorkerPool::maxJobs == (1 << indexBits) - 1, "an index fills its half of the word");

/** The first index still to run of a lane's range, and its end. */
int frontOf(juce::int64 word) noexcept
{
    return (int) ((word >> indexBits) & indexMask);
}

int backOf(juce::int64 word) noexcept
{
    return (int) (word & indexMask);
}

/** One step at the front takes one off the range's start, one at the back one off its end. */
constexpr juce::int64 frontStep = 1LL << indexBits;
constexpr juce::int64 backStep = 1;
} // namespace

void WorkerPool::pause() noexcept
{
#if JUCE_INTEL
    _mm_pause();
#elif JUCE_ARM
    __asm__ __volatile__("yield");
#else
    std::this_thread::yield();
#endif
}

juce::int64 WorkerPool::ticksFromUs(double microseconds) noexcept
{
    return (juce::int64)(microseconds * ticksPerSecond() * 1.0e-6);
}

double WorkerPool::periodForBlock(int maxBlock, double sampleRate) noexcept
{
    if (maxBlock <= 0 || sampleRate <= 0.0)
        return 5.0;
    return (double) (maxBlock / 2) * 1000.0 / sampleRate;
}

//==============================================================================
WorkerPool::Worker::Worker(WorkerPool& owner, int laneIndex)
    : juce::Thread("Tessaro audio worker " + juce::String(laneIndex)), pool(owner), lane(laneIndex)
{
}

WorkerPool::Worker::~Worker()
{
    // The loop looks at the exit flag between jobs and every idle sleep is short: wait, never kill.
    signalThreadShouldExit();
    wakeSignal.wake();
    stopThread(-1);
}

void WorkerPool::Worker::idleSleep(juce::int64 sleepTicks, int handledGeneration)
{
    const double us = (double) sleepTicks * 1.0e6 / ticksPerSecond();
    lastSleepUs.store((int) us, std::memory_order_relaxed);
    sleeping.exchange(true);
    if (generationOf(pool.generationWord.load()) == handledGeneration && !pool.stopping.load())
        wakeSignal.sleepFor(us);
    sleeping.exchange(false);
}

void WorkerPool::Worker::remember(const void* at, int bytes) noexcept
{
    if (at == nullptr || bytes <= 0)
        return;
    auto& region = touched[(size_t) touchedNext];
    region.at = static_cast<const char*>(at);
    region.bytes = bytes;
    touchedNext = touchedNext + 1 == maxTouched ? 0 : touchedNext + 1;
    touchedCount = juce::jmin(maxTouched, touchedCount + 1);
}

void WorkerPool::Worker::warmUp(int handledGeneration) noexcept
{
    // Oldest first, the order the jobs will want them in.
    int at = touchedCount == maxTouched ? touchedNext : 0;
    int budget = maxWarmBytes, asked = 0;
    for (int i = 0; i < touchedCount && budget > 0; ++i)
    {
        // A hand-out that is out already is not held up: its jobs fetch for themselves.
        if ((i & 7) == 0 &&
            generationOf(pool.generationWord.load(std::memory_order_relaxed)) != handledGeneration)
            break;
        const auto& region = touched[(size_t) at];
        at = at + 1 == maxTouched ? 0 : at + 1;
        const int bytes = juce::jmin(region.bytes, budget);
        budget -= bytes;
        // Asked for to be written: a job writes most of what it reads (states, meters, its pairs). Only
        // the addresses are used; a prefetch never faults.
        const auto first = reinterpret_cast<std::uintptr_t>(region.at) & ~(std::uintptr_t) 63;
        const auto end = reinterpret_cast<std::uintptr_t>(region.at) + (std::uintptr_t) bytes;
        for (auto line = first; line < end; line += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(line), 1, 3);
        ++asked;
    }
    touchedCount = 0;
    touchedNext = 0;
    warmedRegions.store(warmedRegions.load(std::memory_order_relaxed) + asked, std::memory_order_relaxed);
}

void WorkerPool::Worker::run()
{
    // The kernel keeps 15 characters of a thread's name, too few for the full one.
    juce::Thread::setCurrentThreadName("Tessaro wkr " + juce::String(lane));
    // Like the audio thread: a decaying tail must give the same bits on a worker as on lane 0.
    const juce::ScopedNoDenormals noDenormals;

    const juce::int64 minSpin = ticksFromUs(40.0);
    const juce::int64 maxAfterBlock = ticksFromUs(60.0);
    const juce::int64 quarterSecond = (juce::int64)(0.25 * ticksPerSecond());
    const juce::int64 shortSleep = ticksFromUs(5000.0);
    const juce::int64 longSleep = ticksFromUs(20000.0);
    const juce::int64 minSleep = ticksFromUs(50.0);

    // The pool starts at generation 0, so a level handed out before this thread ran is still taken.
    int handled = 0;
    int seenWorkgroup = -1;
    int appliedPriority = 0;
    juce::int64 lastActivity = now();
    int turns = 0;

    while (!pool.stopping.load(std::memory_order_acquire) && !threadShouldExit())
    {
        const int workgroupNow = pool.workgroupGeneration.load(std::memory_order_acquire);
        if (workgroupNow != seenWorkgroup)
        {
            // Leaving the old workgroup and joining the new one: JUCE 7 has none to join.
            joined = pool.workgroup.load(std::memory_order_acquire);
            seenWorkgroup = workgroupNow;
            joinedGeneration.store(workgroupNow);
        }

        // The audio thread's own priority, once known: the one the worker started at may be far above
        // it (pushing it aside while the worker spins before a block) or below it.
        const int audioPriority = pool.audioPriority != nullptr ? pool.audioPriority->current() : 0;
        if (audioPriority > 0 && audioPriority != appliedPriority)
        {
            appliedPriority = audioPriority;
            AudioThreadPriority::applyToCallingThread(audioPriority);
        }

        const int g = generationOf(pool.generationWord.load(std::memory_order_acquire));
        if (g != handled)
        {
            handled = g;
            pool.runJobs(g, lane);
            lastActivity = now();
            turns = 0;
            continue;
        }

        pause();
        if (++turns % 16 != 0)
            continue;

        const juce::int64 t = now();
        if (t - lastActivity < minSpin)
            continue;

        const juce::int64 next = pool.nextCallbackTicks.load(std::memory_order_relaxed);
        // Inside a block the next hand-out comes within microseconds; waking from a sleep costs tens.
        if (pool.blockRunning.load(std::memory_order_relaxed) && t < next)
            continue;
        const juce::int64 window = pool.callbackWindowTicks.load(std::memory_order_relaxed);
        const juce::int64 lastDispatch = pool.lastDispatchTicks.load(std::memory_order_relaxed);
        juce::int64 sleepTicks = 0;
        if (next > 0 && window > 0 && t - lastDispatch <= quarterSecond)
        {
            const juce::int64 wake =
                next - juce::jmin(window / 3, pool.spinBudgetTicks.load(std::memory_order_relaxed));
            if (t < wake)
                sleepTicks = juce::jlimit(minSleep, shortSleep, wake - t);
            else if (t < next + juce::jmin(window / 6, maxAfterBlock))
                continue; // the block is due: keep spinning
            else
                sleepTicks = shortSleep;
        }
        else
        {
            sleepTicks = t - lastDispatch > quarterSecond ? longSleep : shortSleep;
        }

        idleSleep(sleepTicks, handled);
        warmUp(handled);
        lastActivity = now();
        turns = 0;
    }

    // Leaving the joined workgroup: nothing was joined under JUCE 7.
    joined = {};
}

//==============================================================================
WorkerPool::WorkerPool(const AudioThreadPriority* priority) : audioPriority(priority) {}

WorkerPool::~WorkerPool()
{
    stop();
}

void WorkerPool::start(int workerCount, double period)
{
    stop();
    const int count = juce::jlimit(0, maxWorkers, workerCount);
    stopping.store(false);
    generationWord.store(0);
    spinBudgetTicks.store(ticksFromUs(250.0));
    lastDispatchTicks.store(0);
    periodMs = juce::jmax(period, 0.5);
    realtimeWorkers = 0;

    workers.reserve((size_t) count);
    for (int n = 1; n <= count; ++n)
        workers.push_back(std::make_unique<Worker>(*this, n));

    juce::Thread::RealtimeOptions options;
    options.priority = realtimePriority;
    options.workDurationMs = (juce::uint32) std::ceil(periodMs);
    for (auto& worker : workers)
    {
        if (worker->startRealtimeThread(options))
            ++realtimeWorkers;
        else
            worker->startThread(juce::Thread::Priority::highest);
    }

    if (realtimeWorkers < count)
        juce::Logger::writeToLog("Tessaro audio workers: the system refused real-time priority, " +
                                 juce::String(count - realtimeWorkers) + " of " + juce::String(count) +
                                 " workers run at normal priority");
}

void WorkerPool::stop()
{
    if (workers.empty())
        return;
    stopping.store(true);
    for (auto& worker : workers)
    {
        worker->signalThreadShouldExit();
        worker->wakeSignal.wake();
    }
    for (auto& worker : workers)
        worker->stopThread(-1);
    workers.clear();
    realtimeWorkers = 0;
}

void WorkerPool::setWorkgroup(DeviceWorkgroup newWorkgroup)
{
    workgroup.store(newWorkgroup, std::memory_order_release);
    workgroupGeneration.fetch_add(1);
}

//==============================================================================
void WorkerPool::noteBlockStart(int numSamples, double sampleRate, bool handOutsExpected) noexcept
{
    if (numSamples <= 0 || sampleRate <= 0.0)
        return;
    const auto expected = (juce::int64)((double) numSamples / sampleRate * ticksPerSecond());
    const juce::int64 t = now();
    if (avgIntervalTicks == 0 || lastCallbackTicks == 0)
        avgIntervalTicks = expected;
    else
        avgIntervalTicks += (juce::jmin(2 * expected, t - lastCallbackTicks) - avgIntervalTicks) / 4;
    lastCallbackTicks = t;
    const juce::int64 window = juce::jlimit(expected / 10, expected, avgIntervalTicks);
    callbackWindowTicks.store(window, std::memory_order_relaxed);
    nextCallbackTicks.store(t + window, std::memory_order_relaxed);
    // Before the next block is due is before this one's first hand-out too: awake workers stay so.
    blockRunning.store(handOutsExpected, std::memory_order_relaxed);
    adaptPending = true;
    blockSerial = blockSerial == maxGeneration ? 1 : blockSerial + 1;
    wokeAtStart = false;
    if (handOutsExpected)
    {
        // A sleeper woken only by the hand-out starts its jobs a wake-up later than the others, so
        // with every worker asleep one is woken now. With one awake, that one starts on the hand-out,
        // which the wakes (microseconds each) would only hold up.
        bool anyAwake = false, anyAsleep = false;
        for (const auto& worker : workers)
            (worker->sleeping.load() ? anyAsleep : anyAwake) = true;
        wokeAtStart = anyAsleep && (anyAwake || wakeSleepers(true));

        // The lanes' words and the done count were written last by the workers that claimed and
        // counted the jobs. Asked for to be written now, they are this core's by the first hand-out,
        // which the block's sources come before, instead of each store of the hand-out waiting for its
        // line in turn.
        const int used = juce::jlimit(1, maxLanes, laneCount.load(std::memory_order_relaxed));
        for (int l = 0; l < used; ++l)
            __builtin_prefetch(&lanes[(size_t) l].word, 1, 3);
        __builtin_prefetch(&jobsDone, 1, 3);
    }
}

bool WorkerPool::wakeSleepers(bool firstOnly) noexcept
{
    bool woke = false;
    for (auto& worker : workers)
        if (worker->sleeping.load())
        {
            if (firstOnly && woke)
                break;
            // One woken earlier in this block and still asleep has its wake pending: asking again
            // costs no call into the system, and it is not a second wake.
            worker->wakeSignal.wake();
            if (worker->wokenInBlock != blockSerial)
            {
                worker->wokenInBlock = blockSerial;
                wakes.store(wakes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            }
            woke = true;
        }
    return woke;
}

int WorkerPool::dispatch(JobFunction jobFunction, void* context, int count, const int* laneFirst,
                         const int* laneEnd, int lanesInUse) noexcept
{
    const int used = juce::jlimit(1, maxLanes, lanesInUse);
    // The line these share with the generation is the one every spinning worker reads: a store to it
    // takes it from all of them, and each takes it back at once. A level handed out again block after
    // block has the same job, context, count and lanes, so only what changed is written.
    const auto storeIfChanged = [](auto& field, auto value)
    {
        if (field.load(std::memory_order_relaxed) != value)
            field.store(value, std::memory_order_relaxed);
    };
    storeIfChanged(job, jobFunction);
    storeIfChanged(jobContext, context);
    storeIfChanged(jobCount, juce::jlimit(0, maxJobs, count));
    jobsDone.store(0, std::memory_order_relaxed);
    storeIfChanged(laneCount, used);
    lastDispatchTicks.store(now(), std::memory_order_relaxed);
    blockRunning.store(true, std::memory_order_relaxed);

    // Generations stay positive and never 0, which means "nothing handed out yet".
    generation = generation >= maxGeneration ? 1 : generation + 1;
    const juce::int64 high = (juce::int64) generation << 32;
    for (int l = 0; l < used; ++l)
    {
        // Range and generation in one word: a late worker either finds the old word, which its
        // compare-and-swap then fails on, or the new one whole.
        const auto first = (juce::int64) juce::jlimit(0, maxJobs, laneFirst[l]);
        const auto end = (juce::int64) juce::jlimit(0, maxJobs, laneEnd[l]);
        lanes[(size_t) l].word.store(high | (first << indexBits) | end, std::memory_order_release);
    }
    generationWord.exchange(high);

    // The workers asleep at the block's start (but one, when all were) are woken here, after the
    // workers that were awake have their jobs. One woken at the start and not up yet has its wake
    // pending: it is not woken twice.
    const bool woke = wakeSleepers() || wokeAtStart;
    wokeAtStart = false;
    adaptSpin(woke);
    return generation;
}

bool WorkerPool::claim(Lane& lane, int g, bool fromBack, int& jobIndex) noexcept
{
    juce::int64 word = lane.word.load(std::memory_order_acquire);
    while (generationOf(word) == g && frontOf(word) < backOf(word))
    {
        const juce::int64 taken = fromBack ? word - backStep : word + frontStep;
        if (lane.word.compare_exchange_weak(word, taken, std::memory_order_acq_rel,
                                            std::memory_order_acquire))
        {
            jobIndex = fromBack ? backOf(word) - 1 : frontOf(word);
            return true;
        }
    }
    return false;
}

void WorkerPool::runClaimed(int jobIndex, int lane) noexcept
{
    if (auto* fn = job.load(std::memory_order_relaxed))
        fn(jobContext.load(std::memory_order_relaxed), jobIndex, lane);
}

void WorkerPool::runJobs(int g, int lane) noexcept
{
    const int n = juce::jmax(1, laneCount.load(std::memory_order_acquire));
    const juce::int64 start = now();
    int ran = 0;
    for (int j = 0; j < n; ++j)
    {
        auto& l = lanes[(size_t) ((lane + j) % n)];
        int jobIndex = 0;
        while (claim(l, g, j != 0, jobIndex))
        {
            runClaimed(jobIndex, lane);
            ++ran;
        }
    }
    if (ran > 0)
    {
        noteLaneSpan(lane, g, start, now());
        jobsDone.fetch_add(ran, std::memory_order_acq_rel);
    }
}

void WorkerPool::noteLaneSpan(int lane, int g, juce::int64 start, juce::int64 end) noexcept
{
    if (lane < 0 || lane >= maxLanes)
        return;
    auto& stat = laneStats[(size_t) lane];
    stat.busyTicks.fetch_add(end - start, std::memory_order_relaxed);
    // Only this lane's thread writes its span, so plain loads and stores do.
    if (stat.spanGeneration.load(std::memory_order_relaxed) != g)
    {
        stat.spanGeneration.store(g, std::memory_order_relaxed);
        stat.firstTicks.store(start, std::memory_order_relaxed);
    }
    stat.lastTicks.store(end, std::memory_order_relaxed);
}

bool WorkerPool::runOneJob(int g, int lane) noexcept
{
    const int n = juce::jmax(1, laneCount.load(std::memory_order_acquire));
    for (int l = 0; l < n; ++l)
    {
        int jobIndex = 0;
        if (claim(lanes[(size_t) l], g, l != lane, jobIndex))
        {
            const juce::int64 start = now();
            runClaimed(jobIndex, lane);
            noteLaneSpan(lane, g, start, now());
            jobsDone.fetch_add(1, std::memory_order_acq_rel);
            return true;
        }
    }
    return false;
}

void WorkerPool::waitForJobs() const noexcept
{
    const int count = jobCount.load(std::memory_order_relaxed);
    int turns = 0;
    while (jobsDone.load(std::memory_order_acquire) < count)
    {
        pause();
        if (++turns >= yieldAfterTurns)
        {
            std::this_thread::yield();
            turns = 0;
        }
    }
}

void WorkerPool::adaptSpin(bool wokeSomeone) noexcept
{
    if (!adaptPending)
        return;
    adaptPending = false;
    wakeRatio += 0.1f * ((wokeSomeone ? 1.0f : 0.0f) - wakeRatio);
    const juce::int64 step = ticksFromUs(40.0);
    const juce::int64 budget = spinBudgetTicks.load(std::memory_order_relaxed);
    if (wakeRatio > 0.2f)
    {
        wakeRatio = 0.1f;
        spinBudgetTicks.store(juce::jmin(budget + step, ticksFromUs(600.0)), std::memory_order_relaxed);
    }
    else if (wakeRatio < 0.03f)
    {
        spinBudgetTicks.store(juce::jmax(budget - step / 10, ticksFromUs(60.0)), std::memory_order_relaxed);
    }
}
