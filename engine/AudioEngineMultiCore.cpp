// Multi-core processing: the worker pool's set-up, the forked levels of the block and the pool report.

#include "engine/AudioEngineChannel.h"

#include "engine/ChannelProcessing.h"
#include "engine/EngineOrder.h"
#include "platform/CycleClock.h"

#include <algorithm>
#include <thread>

namespace
{
constexpr float forkShareOfBlock = 0.12f;
constexpr float keepSlackUs = 15.0f;
constexpr float keepImbalance = 1.2f;
constexpr int pausesBeforeYield = 4000;
constexpr int prefetchChannels = 3;
constexpr int runsAhead = 4;

int roundUpToFour(int n) noexcept
{
    return (n + 3) & ~3;
}

} // namespace

void AudioEngine::setMultiCore(int count)
{
    count = juce::jlimit(0, WorkerPool::maxWorkers, count);
    // Lane scratch sets are added, never removed when the count drops; a block uses only those the
    // ready count names, and the list's room was kept at its making, so adding moves none.
    const int block = maxBlock;
    for (int have = (int) laneScratch.size(); have < count + 1; ++have)
    {
        auto set = std::make_unique<LaneScratch>();
        if (block > 0)
            set->setSize(roundUpToFour(block));
        laneScratch.push_back(std::move(set));
    }
    lanesReady.store((int) laneScratch.size(), std::memory_order_release);
    workerCount = count;
    replacePool(count);
}

void AudioEngine::replacePool(int count)
{
    // Under load a block can last long, and the old workers take a while to end: neither is waited for
    // here. The blocks take the new pool from their next start; the old one is stopped on the
    // retirer's thread once the block that may hold it has let go.
    auto fresh = std::make_unique<WorkerPool>(&threadPriority);
    if (count > 0)
        fresh->start(count, WorkerPool::periodForBlock(maxBlock, sampleRate));
    livePool.store(count > 0 ? fresh.get() : nullptr);
    std::swap(pool, fresh);
    poolRetirer.retire(std::move(fresh));
}

void AudioEngine::takeBlockPool() noexcept
{
    // The pool is marked as held before it is used, and taken again if a switch came in between: a
    // retirer that found it not held can be sure no block takes it afterwards.
    WorkerPool* taken = livePool.load();
    for (;;)
    {
        poolInUse.store(taken);
        WorkerPool* now = livePool.load();
        if (now == taken)
            break;
        taken = now;
    }
    blockPool = taken;
}

void AudioEngine::letGoOfBlockPool() noexcept
{
    blockPool = nullptr;
    poolInUse.store(nullptr);
}

juce::String AudioEngine::describePool() const
{
    int widest = 0;
    float widestCost = 0.0f;
    int worthAFork = 0;
    const auto& orderList = order->orderList();
    for (const auto& level : order->levels())
    {
        const int width = level.end - level.begin;
        float cost = 0.0f;
        for (int i = level.begin; i < level.end; ++i)
            cost += orderList[(size_t) i]->costUs.load();
        if (width > widest)
        {
            widest = width;
            widestCost = cost;
        }
        if (width >= 2 && cost >= forkWorthUs)
            ++worthAFork;
    }

    juce::String text;
    const auto& loopReport = order->loopReport();
    text << "loop: " << (loopReport.isNotEmpty() ? loopReport : juce::String("none")) << "\n";
    text << "pool: mcActive " << (isPoolRunning() ? 1 : 0) << ", workers " << pool->numWorkers() << ", works "
         << (int) laneScratch.size() << ", jobPerm " << (int) order->jobPermutation().size() << " / order "
         << (int) orderList.size() << ", levels " << (int) order->levels().size() << ", widest level "
         << widest << " (" << juce::String(juce::roundToInt(widestCost)) << " us), levels worth a fork "
         << worthAFork << ", levels run on the pool " << forkedLevels.load();
    return text;
}

bool AudioEngine::poolCanFork() const noexcept
{
    return blockPool != nullptr && blockPool->numWorkers() >= 1 &&
           lanesReady.load(std::memory_order_acquire) > blockPool->numWorkers() && order->hasJobRoom();
}

void AudioEngine::runChannelJob(void* context, int jobIndex, int lane) noexcept
{
    auto& engine = *static_cast<AudioEngine*>(context);
    const auto& order = *engine.order;
    const int orderIndex = order.jobPermutation()[(size_t) (engine.forkedLevelBegin + jobIndex)];
    auto& channel = *order.orderList()[(size_t) orderIndex];
    // A lane's jobs are handed out in a row: the record three jobs on is asked for ahead (for reading,
    // so that a line of a record another lane is working on at a range's edge is not taken from it).
    const int at = engine.forkedLevelBegin + jobIndex;
    const auto soon = [&](int ahead) -> const Channel&
    { return *order.orderList()[(size_t) order.jobPermutation()[(size_t) (at + ahead)]]; };
    if (at + 3 < engine.forkedLevelEnd)
        ChannelProcessing::prefetchRecord(soon(3));
    // The record after next was asked for by the job before this one: its inserts come next, and the
    // next one's inserts' parameters and own state (for reading too; the pairs are left alone, as
    // another lane may be writing them).
    if (at + 2 < engine.forkedLevelEnd)
        ChannelProcessing::prefetchInserts(soon(2));
    if (at + 1 < engine.forkedLevelEnd)
        ChannelProcessing::prefetchInsertParams(soon(1));
    engine.processing->renderChannelJob(channel, *engine.laneScratch[(size_t) lane],
                                        engine.forkedRunLength > 1);
    ChannelProcessing::noteJobMemory(*engine.blockPool, lane, channel, engine.blockSamples);
    // The done flag lives on the plan's first line, which the audio thread reads next anyway.
    channel.plan.done.store(engine.handOutStamp, std::memory_order_release);

    const int length = engine.forkedRunLength;
    if (length <= 1)
        return;
    const int r = (orderIndex - engine.forkedLevelBegin) / length;
    const int place = orderIndex - engine.forkedLevelBegin - r * length;
    auto& run = *engine.runSums[(size_t) r];
    // Added at once while its pair is in this core's cache, when the run's channels before it are in
    // the sum already (as they are unless another lane took one of them). Nobody else adds to the run
    // meanwhile: the next channel waits for this store, and the last job for this one's count.
    if (run.added.load(std::memory_order_acquire) == place)
    {
        engine.processing->addToRun(run, channel, place);
        run.added.store(place + 1, std::memory_order_release);
    }
    const int first = engine.forkedLevelBegin + r * length;
    const int count = juce::jmin(length, engine.forkedLevelEnd - first);
    if (run.finished.fetch_add(1, std::memory_order_acq_rel) + 1 != count)
        return;
    // The run's last job adds what was left, in order.
    for (int i = run.added.load(std::memory_order_relaxed); i < count; ++i)
        engine.processing->addToRun(run, *order.orderList()[(size_t) (first + i)], i);
    run.publishTally();
    // Every other job of the run is past both counters now. The next hand-out comes only after the
    // audio thread has seen the done flag below, so it finds them at 0 without writing them itself.
    run.added.store(0, std::memory_order_relaxed);
    run.finished.store(0, std::memory_order_relaxed);
    run.done.store(engine.handOutStamp, std::memory_order_release);
}

void AudioEngine::finishRunAt(int first, int count, const RunSum& run) noexcept
{
    if (!processing->timeFinishes)
    {
        // Only the pool's planning weighs a run's finish.
        std::int64_t untimedMark = 0;
        processing->finishRun(run, order->orderList().data() + first, count, untimedMark);
        return;
    }
    const auto start = CycleClock::now();
    auto mark = start;
    processing->finishRun(run, order->orderList().data() + first, count, mark);
    auto& weights = order->runWeights();
    if (first < 0 || first >= (int) weights.size())
        return;
    auto& weight = weights[(size_t) first];
    // A run with nothing to finish took no reading of its own.
    const auto end = mark != start ? mark : CycleClock::now();
    const float us = (float) CycleClock::toMicroseconds(end - start);
    weight.finishUs = weight.costUs < 0.0f ? us : weight.finishUs + 0.25f * (us - weight.finishUs);
    weight.costUs = run.costUs;
}

void AudioEngine::runLevelOnPool(const Level& level, LaneScratch& lane) noexcept
{
    routing.flushDoubleBuses();

    const auto& orderList = order->orderList();
    auto& jobPermutation = order->jobPermutation();
    const int n = level.end - level.begin;
    const int lanes = juce::jmin(blockPool->numWorkers(), WorkerPool::maxWorkers) + 1;
    // A run's channels share a lane, so the run is added up where its pairs were rendered.
    const int length = runLengthFor(n);
    const int runs = (n + length - 1) / length;
    auto runBegin = [&](int r) { return level.begin + r * length; };
    auto runEnd = [&](int r) { return juce::jmin(level.end, level.begin + (r + 1) * length); };

    // Lanes: the audio thread is lane 0 and also finishes every channel of the level in order, so its
    // load starts with that finishing and it gets only what is left of an even share. Last block's
    // assignment is kept while it is balanced enough, so channels stay on warm caches.
    // A level cut into runs is weighed by its runs' entries, which only this thread writes; a narrower
    // one by one walk over the records, each of them a cache miss with many channels.
    auto& weights = order->runWeights();

    // Last block's hand-out of this level, while it stands in the job list as it was, goes out before
    // the level is weighed: the workers start a weighing earlier, and what the weighing finds (lanes
    // past their margin, a level grown too cheap to fork) counts from the next block. A level that
    // was not forked last block, or whose lanes changed since, is weighed first.
    auto& lastHandOut = weights[(size_t) level.begin];
    const bool rotate = rotateLanes.load(std::memory_order_relaxed);
    int first[WorkerPool::maxLanes] = {}, end[WorkerPool::maxLanes] = {};
    juce::int64 levelStart = 0, stamp = 0;
    int g = 0;
    auto handOut = [&]
    {
        forkedLevelBegin = level.begin;
        forkedLevelEnd = level.end;
        forkedRunLength = length;
        stamp = ++handOutStamp;
        g = blockPool->dispatch(&AudioEngine::runChannelJob, this, n, first, end, lanes);
    };
    bool handedOut = false;
    if (!rotate && lastHandOut.handOutLanes == lanes && lanes <= n)
    {
        int next = 0;
        for (int k = 0; k < lanes; ++k)
        {
            first[k] = next;
            next += weights[(size_t) (level.begin + k)].laneJobs;
            end[k] = next;
        }
        if (next == n)
        {
            levelStart = juce::Time::getHighResolutionTicks();
            forkedLevels.fetch_add(1, std::memory_order_relaxed);
            handOut();
            handedOut = true;
        }
    }

    float totalCost = 0.0f, finishing = 0.0f;
    float runCost[maxRuns] = {};
    float load[WorkerPool::maxLanes] = {};
    bool keep = true;
    auto weigh = [&](int laneNow, float cost)
    {
        totalCost += cost;
        if (laneNow < 0 || laneNow >= lanes)
            keep = false;
        else
            load[laneNow] += cost;
    };
    if (length > 1)
    {
        for (int r = 0; r < runs; ++r)
        {
            const auto& weight = weights[(size_t) runBegin(r)];
            float cost = weight.costUs;
            // Not added up since the order changed: its channels' own costs.
            if (cost < 0.0f)
            {
                cost = 0.0f;
                for (int i = runBegin(r); i < runEnd(r); ++i)
                    cost += orderList[(size_t) i]->costUs.load(std::memory_order_relaxed);
            }
            runCost[r] = cost;
            finishing += weight.finishUs;
            weigh(weight.lane, cost);
        }
    }
    else
    {
        for (int i = level.begin; i < level.end; ++i)
        {
            const auto& channel = *orderList[(size_t) i];
            finishing += channel.finishUs;
            weigh(channel.lane, channel.costUs.load(std::memory_order_relaxed));
        }
    }
    const float threshold =
        juce::jmax(forkWorthUs, forkShareOfBlock * (float) (blockSamples * 1.0e6 / sampleRate));
    const bool worthAFork = n >= 2 && totalCost >= threshold;
    if (!handedOut && !worthAFork)
    {
        runLevelHere(level, lane);
        return;
    }
    if (!handedOut)
    {
        levelStart = juce::Time::getHighResolutionTicks();
        forkedLevels.fetch_add(1, std::memory_order_relaxed);
    }
    auto costOfRun = [&](int r)
    {
        return length > 1 ? runCost[r]
                          : orderList[(size_t) (level.begin + r)]->costUs.load(std::memory_order_relaxed);
    };
    auto laneOfRun = [&](int r) -> int&
    { return length > 1 ? weights[(size_t) runBegin(r)].lane : orderList[(size_t) runBegin(r)]->lane; };
    load[0] += finishing;
    if (keep)
        keep = *std::max_element(load, load + lanes) <=
               keepSlackUs + keepImbalance * ((totalCost + finishing) / (float) lanes);
    if (!keep)
    {
        // In level order, runs in a row to each lane by their cost, this thread's (with its finishing)
        // first: a lane's channels then lie side by side in memory as they do in the order.
        const float share = (totalCost + finishing) / (float) lanes;
        float at = finishing;
        for (int r = 0; r < runs; ++r)
        {
            const float cost = costOfRun(r);
            const int k = share > 0.0f ? (int) ((at + 0.5f * cost) / share) : 0;
            laneOfRun(r) = juce::jlimit(0, lanes - 1, k);
            at += cost;
        }
    }
    if (handedOut)
    {
        // Out already; new lanes are laid out in the job list by the next block, before its hand-out.
        if (!keep || !worthAFork)
            lastHandOut.handOutLanes = 0;
    }
    else
    {
        // Every lane is below `lanes` here, and so is the shift: one subtraction wraps their sum.
        const int shift = rotate ? (int) (callbackCount.load(std::memory_order_relaxed) % lanes) : 0;
        auto shifted = [&](int r)
        {
            const int k = laneOfRun(r) + shift;
            return k >= lanes ? k - lanes : k;
        };

        // A stable counting sort by lane: lane k's channels become one contiguous range, in level order.
        int counts[WorkerPool::maxLanes] = {};
        for (int r = 0; r < runs; ++r)
            counts[shifted(r)] += runEnd(r) - runBegin(r);
        int next = 0;
        for (int k = 0; k < lanes; ++k)
        {
            first[k] = next;
            end[k] = next;
            next += counts[k];
        }
        // Only entries that changed are written: the workers read the list, and a store to a line they
        // hold costs a round trip to each of them. A run's place is taken once: for all the compiler
        // knows, a store into the list may be one into the lanes' ends, and each entry would wait for
        // the end it moved to be read back.
        int* const entries = jobPermutation.data() + level.begin;
        for (int r = 0; r < runs; ++r)
        {
            const int from = runBegin(r), to = runEnd(r);
            int& laneEnd = end[shifted(r)];
            int* at = entries + laneEnd;
            laneEnd += to - from;
            for (int i = from; i < to; ++i, ++at)
                if (*at != i)
                    *at = i;
        }
        // What the next block hands out before it weighs the level (rotated lanes move every block).
        const bool repeatable = !rotate && lanes <= n;
        for (int k = 0; repeatable && k < lanes; ++k)
            weights[(size_t) (level.begin + k)].laneJobs = counts[k];
        lastHandOut.handOutLanes = repeatable ? lanes : 0;
        handOut();
    }

    // Work along (its own jobs first) while what is to be finished next is not done yet. A hand-out
    // gains no jobs, so once none was left the lanes' words (each on a line another core writes) are
    // not read again: only the awaited flag is, and it is seen as soon as it is set.
    bool jobsLeft = true;
    auto helpUntil = [&](auto isDone)
    {
        int pauses = 0;
        while (!isDone())
        {
            if (jobsLeft && blockPool->runOneJob(g, 0))
            {
                pauses = 0;
                continue;
            }
            jobsLeft = false;
            WorkerPool::pause();
            if (++pauses >= pausesBeforeYield)
            {
                std::this_thread::yield();
                pauses = 0;
            }
        }
    };

    // Finish every channel in level order as soon as its job (or its run) is done: every sum into a
    // bus, group, master or output runs here, in the same order as without the pool.
    if (length > 1)
    {
        // A done run's sum was written on the core that added it up: asked for while the runs before it
        // are finished, its lines are on their way when its own turn comes.
        auto fetchIfDone = [this, stamp](const RunSum& run)
        {
            if (run.done.load(std::memory_order_acquire) != stamp)
                return false;
            const int bytes = blockSamples * (int) sizeof(double);
            const auto* left = reinterpret_cast<const char*>(run.left.data());
            const auto* right = reinterpret_cast<const char*>(run.right.data());
            for (int at = 0; at < bytes; at += 64)
            {
                __builtin_prefetch(left + at, 0, 3);
                if (!run.rightIsLeft)
                    __builtin_prefetch(right + at, 0, 3);
            }
            return true;
        };
        // The lanes' last runs get done together at the level's end: each read from another core then
        // waits on the one before unless the next few runs' flags and sums are asked for in one go.
        int fetched = 0;
        for (int r = 0; r < runs; ++r)
        {
            const auto& run = *runSums[(size_t) r];
            helpUntil([&run, stamp] { return run.done.load(std::memory_order_acquire) == stamp; });
            fetched = juce::jmax(fetched, r + 1);
            const int ahead = juce::jmin(runs, r + 1 + runsAhead);
            while (fetched < ahead && fetchIfDone(*runSums[(size_t) fetched]))
                ++fetched;
            if (!run.nothingLeft)
                for (int i = runBegin(r); i < runEnd(r); ++i)
                    orderList[(size_t) i]->prefetchPlan();
            finishRunAt(runBegin(r), runEnd(r) - runBegin(r), run);
        }
    }
    else
    {
        auto done = [&](int i)
        { return orderList[(size_t) i]->plan.done.load(std::memory_order_acquire) == stamp; };
        int prefetched = level.begin;
        for (int i = level.begin; i < level.end; ++i)
        {
            helpUntil([&done, i] { return done(i); });
            // The next few finished channels' plans are fetched while this one is finished.
            const int ahead = juce::jmin(level.end, i + 1 + prefetchChannels);
            prefetched = juce::jmax(prefetched, i + 1);
            while (prefetched < ahead && done(prefetched))
                orderList[(size_t) prefetched++]->prefetchPlan();
            processing->finishChannel(*orderList[(size_t) i]);
        }
    }
    blockPool->waitForJobs();
    forkedRunLength = 1;
    forkedTicks += juce::Time::getHighResolutionTicks() - levelStart;
}
