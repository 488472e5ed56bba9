// Audio blocks of the engine at 48 kHz and 128 samples: the plain routing of a live mix, the same mix with
// a gate, EQ and compressor on every channel, a wide level of costly channels spread over the pool, and
// the idle mixer: 64 strips (and 8) on silent inputs, with silent channels left out of the block and
// processed in full (skipSilent 1 and 0), side by side in one run; the mixer at rest beside a trivial
// JACK client's work; and what the engine adds to its effects, each one-core case beside the same
// inserts run alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include <juce_events/juce_events.h>

#include "engine/PeerAudioLink.h"
#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/Gate.h"
#include "effects/framework/EffectLevels.h"
#include "engine/AudioEngineChannel.h"
#include "engine/IoRouting.h"
#include "platform/CycleClock.h"
#include "tests/support/FakeAudioDevice.h"

#include "BenchEqs.h"
#include "ProgramRun.h"

namespace
{
constexpr int numInputs = 64;
constexpr int numBuses = 8;
constexpr int blockSize = 128;
constexpr double sampleRate = 48000.0;

/** Noise on every device input and two output buffers, laid out as the device hands them over. */
struct DeviceBlock
{
    DeviceBlock(int seed, float amplitude)
    {
        juce::Random random(seed);
        for (auto& in : inputs)
            for (auto& v : in)
                v = (random.nextFloat() * 2.0f - 1.0f) * amplitude;
        for (auto& in : inputs)
            inPtrs.push_back(in.data());
        for (auto& out : outputs)
            outPtrs.push_back(out.data());
    }

    void run(AudioEngine& engine)
    {
        engine.audioDeviceIOCallbackWithContext(inPtrs.data(), numInputs, outPtrs.data(), 2, blockSize,
                                                context);
    }

    std::vector<std::vector<float>> inputs =
        std::vector<std::vector<float>>(numInputs, std::vector<float>(blockSize));
    std::vector<std::vector<float>> outputs =
        std::vector<std::vector<float>>(2, std::vector<float>(blockSize));
    std::vector<const float*> inPtrs;
    std::vector<float*> outPtrs;
    const juce::AudioIODeviceCallbackContext context{};
};

/** An engine with a device and the channels of one benchmark case, which owns their inserts and takes
    everything down again in the order the engine needs. */
struct MixRig
{
    MixRig()
    {
        juce::MessageManager::getInstance();
        engine->audioDeviceAboutToStart(&device);
    }

    ~MixRig()
    {
        engine->setMultiCore(0);
        for (auto& c : channels)
        {
            for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
                c->setInsert(slot, nullptr);
            engine->removeChannelFromEngine(*c);
        }
        engine.reset();
    }

    AudioEngine::Channel& add(ChannelType type, int number, int inputId, int outputId, float fader)
    {
        channels.push_back(std::make_unique<AudioEngine::Channel>());
        auto& c = *channels.back();
        c.setType(type);
        c.setNumber(number);
        c.setInputId(inputId);
        c.setOutputId(outputId);
        c.setFaderGain(fader);
        return c;
    }

    /** Prepares the effect and puts it into the channel's next free slot. */
    void insert(AudioEngine::Channel& c, std::unique_ptr<InsertEffect> effect)
    {
        effect->prepare(sampleRate, engine->getMaxBlock());
        for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
            if (c.inserts[(size_t) slot].load() == nullptr)
            {
                c.setInsert(slot, effect.get());
                break;
            }
        effects.push_back(std::move(effect));
    }

    void finish(int workers)
    {
        for (auto& c : channels)
        {
            c->setReady(true);
            engine->addChannelToEngine(*c);
        }
        engine->updateOrder();
        engine->setMultiCore(workers);
    }

    PeerAudioLink jamBridge;
    std::unique_ptr<AudioEngine> engine = std::make_unique<AudioEngine>(jamBridge);
    FakeAudioDevice device{blockSize, sampleRate, numInputs, 2};
    std::vector<std::unique_ptr<AudioEngine::Channel>> channels;
    std::vector<std::unique_ptr<InsertEffect>> effects;
};

/** Runs a block per iteration and reports its share of the block's length as budgetFraction. */
void timeBlocks(benchmark::State& state, AudioEngine& engine, DeviceBlock& io)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        io.run(engine);
        benchmark::DoNotOptimize(io.outputs[0].data());
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double budgetSeconds = blockSize / sampleRate;
    state.counters["budgetFraction"] = seconds / (double) state.iterations() / budgetSeconds;
}

void EngineBlock(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    MixRig mix;
    auto& engine = mix.engine;
    engine->effectSwitches().processing64 = state.range(0) != 0;
    for (int i = 1; i <= numInputs; ++i)
        mix.add(ChannelType::audio, i, IoRouting::inputMonoId(i),
                IoRouting::busDestinationId(1 + (i - 1) % numBuses), 0.7f);
    for (int b = 1; b <= numBuses; ++b)
        mix.add(ChannelType::aux, b, IoRouting::busSourceId(b), IoRouting::masterId(1), 0.7f);
    mix.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1), 0.7f);
    mix.finish(0);

    DeviceBlock io(7, 0.1f);

    timeBlocks(state, *engine, io);
}

/** The idle mixer's block: `strips` audio channels on silent device inputs into master 1, as strips
    with no signal leave them, and the master onto the device. budgetFraction is the block's share of
    its length, whether the silent channels are left out (skipSilent 1) or processed in full (0); with
    coldCache 1 the caches are emptied before each block, as other programs on a busy machine leave
    them. */
void runIdleBlocks(benchmark::State& state, int strips)
{
    juce::MessageManager::getInstance();

    MixRig mix;
    auto& engine = mix.engine;
    engine->setSkipSilentChannels(state.range(0) != 0);
    auto& channels = mix.channels;
    for (int i = 1; i <= strips; ++i)
        mix.add(ChannelType::audio, i, IoRouting::inputMonoId(i), IoRouting::masterId(1), 0.7f);
    mix.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1), 0.7f);
    mix.finish(0);

    DeviceBlock io(7, 0.0f);
    // What a device gives for silence: +0.0 (noise times zero leaves negative zeros here and there).
    for (auto& in : io.inputs)
        std::fill(in.begin(), in.end(), 0.0f);
    for (int settle = 0; settle < 8; ++settle)
        io.run(*engine);

    // coldCache: as on a busy machine, where other programs run on the core between two blocks, the
    // caches hold none of the engine's records when a block starts. Only the block is timed.
    const bool cold = state.range(1) != 0;
    std::vector<char> other(cold ? (size_t) 48 << 20 : 0);
    double seconds = 0.0;
    for (auto _ : state)
    {
        for (size_t at = 0; at < other.size(); at += 64)
            other[at] = (char) (other[at] + 1);
        benchmark::ClobberMemory();
        const auto start = std::chrono::steady_clock::now();
        io.run(*engine);
        benchmark::DoNotOptimize(io.outputs[0].data());
        benchmark::ClobberMemory();
        const double blockSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(blockSeconds);
        seconds += blockSeconds;
    }
    state.counters["budgetFraction"] =
        seconds / (double) juce::jmax((benchmark::IterationCount) 1, state.iterations()) /
        (blockSize / sampleRate);
    juce::int64 skipped = 0;
    for (auto& c : channels)
        skipped += c->skippedBlocks.load();
    state.counters["channelsLeftOutPerBlock"] = (double) skipped / (double) (state.iterations() + 8);
}

/** The idle mixer of 64 strips, a full desk's. */
void EngineBlockIdle(benchmark::State& state)
{
    runIdleBlocks(state, numInputs);
}

/** The same with 8 strips, a small band's: what is left of the block beside its silent channels. */
void EngineBlockIdleEightStrips(benchmark::State& state)
{
    runIdleBlocks(state, 8);
}

/** Silent channels processed in full and left out, with warm and with emptied caches. */
void idleCases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"skipSilent", "coldCache"})
        ->Args({0, 0})
        ->Args({1, 0})
        ->Args({1, 1})
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}
} // namespace

BENCHMARK(EngineBlock)->ArgName("processing64")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineBlockIdle)->Apply(idleCases);
BENCHMARK(EngineBlockIdleEightStrips)->Apply(idleCases);

namespace
{
/** The trivial JACK client's whole work in a cycle: its two inputs copied to its two outputs. */
void trivialCycle(const std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out)
{
    std::copy_n(in[0].data(), blockSize, out[0].data());
    std::copy_n(in[1].data(), blockSize, out[1].data());
}

/** The mixer at rest, as a new project leaves it: `strips` audio channels on silent device inputs into
    master 1, an instrument, an aux and a group channel, and the master onto the device, each slot empty
    (inserts 0) or, as a live desk is set up before the show, a Gate, an EQ and a Compressor on every
    audio strip (inserts 1). Five rounds of 2000 blocks, each round the engine's blocks and then the
    trivial client's copy of as many cycles, so a change of the machine's load meets both.
    restBlockMicros and trivialBlockMicros are the medians of the rounds' means, load1 the machine's load
    over the rounds, channelsAtRestPerBlock the channels left out of a block at rest. */
void EngineBlockAtRest(benchmark::State& state)
{
    constexpr int rounds = 5;
    constexpr int blocksPerRound = 2000;
    const int strips = (int) state.range(0);
    const bool withInserts = state.range(1) != 0;
    MixRig mix;
    for (int i = 1; i <= strips; ++i)
    {
        auto& c = mix.add(ChannelType::audio, i, IoRouting::inputMonoId(i), IoRouting::masterId(1), 0.7f);
        if (!withInserts)
            continue;
        mix.insert(c, makeGate());
        mix.insert(c, BenchEqs::realisticChannel());
        mix.insert(c, makeCompressor());
    }
    mix.add(ChannelType::instrument, 1, IoRouting::noInputId, IoRouting::masterId(1), 0.7f);
    mix.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::masterId(1), 0.7f);
    mix.add(ChannelType::group, 1, IoRouting::noInputId, IoRouting::masterId(1), 0.7f);
    mix.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1), 0.7f);
    mix.finish(0);

    DeviceBlock io(7, 0.0f);
    for (auto& in : io.inputs)
        std::fill(in.begin(), in.end(), 0.0f);
    // Long enough for every state of a channel to have come to rest.
    for (int settle = 0; settle < 400; ++settle)
        io.run(*mix.engine);

    std::vector<double> engineUs, trivialUs, loads;
    juce::int64 skippedBefore = 0, skippedAfter = 0;
    const auto skippedNow = [&mix]
    {
        juce::int64 skipped = 0;
        for (auto& c : mix.channels)
            skipped += c->skippedBlocks.load();
        return skipped;
    };
    const auto meanUs = [](auto&& work)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocksPerRound; ++b)
        {
            work();
            benchmark::ClobberMemory();
        }
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
               blocksPerRound;
    };
    for (auto _ : state)
    {
        double seconds = 0.0;
        skippedBefore = skippedNow();
        for (int r = 0; r < rounds; ++r)
        {
            engineUs.push_back(meanUs([&] { io.run(*mix.engine); }));
            trivialUs.push_back(meanUs([&] { trivialCycle(io.inputs, io.outputs); }));
            seconds += engineUs.back() * blocksPerRound * 1.0e-6;
            double load[1] = {0.0};
            getloadavg(load, 1);
            loads.push_back(load[0]);
        }
        skippedAfter = skippedNow();
        state.SetIterationTime(seconds);
    }
    const auto median = [](std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["restBlockMicros"] = median(engineUs);
    state.counters["trivialBlockMicros"] = median(trivialUs);
    state.counters["load1"] = median(loads);
    state.counters["channelsAtRestPerBlock"] =
        (double) (skippedAfter - skippedBefore) / (double) (rounds * blocksPerRound);
}
} // namespace

BENCHMARK(EngineBlockAtRest)
    ->ArgNames({"strips", "inserts"})
    ->Args({8, 0})
    ->Args({64, 0})
    ->Args({8, 1})
    ->Args({64, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

namespace
{
constexpr int numCostlyChannels = 256;
/** Two EQ-and-compressor pairs: with one, the level costs about 230 us on one core of a quiet fast
    machine, below the fork threshold of a 128-frame block (320 us), and the pool cases then measure the
    audio thread alone. With two it stays well above the threshold on any machine they run on. */
constexpr int costlyEffectsPerChannel = 4;

/** Calls blocks from a thread of real-time priority, one every block period, as an audio device does:
    the in-order part then competes with the workers and the machine's other load as in a running mixer,
    and idle workers sleep and wake between blocks as they do there. The benchmark's thread hands each
    block over and waits; the time counted is the block's own. */
class DeviceThread : public juce::Thread
{
public:
    DeviceThread() : juce::Thread("Bench device")
    {
        juce::Thread::RealtimeOptions options;
        options.priority = WorkerPool::realtimePriority;
        if (!startRealtimeThread(options))
            startThread(juce::Thread::Priority::highest);
    }

    ~DeviceThread() override
    {
        // Its loop looks at the flag between blocks, so it is joined, never killed.
        stopThread(-1);
    }

    /** The block the following calls of runBlock run. Thread: the benchmark's, between blocks. */
    void setBlock(std::function<void()> newBlock) { block = std::move(newBlock); }

    /** Whether the thread spins until each block's period instead of sleeping: a core kept busy between
        blocks shows what waking an idle one costs a block. Thread: the benchmark's, between blocks. */
    void setKeepAwake(bool awake) { keepAwake.store(awake, std::memory_order_relaxed); }

    /** Blocks so far that started more than lateUs after their period, as a block the pool's idle
        workers expected at its period and napped past. Thread: any. */
    int blocksStartedLate() const noexcept { return lateBlocks.load(std::memory_order_relaxed); }
    static constexpr int lateUs = 60;
    /** Blocks so far that started more than lateUs before the previous block's start and one period,
        as one on time after a late one: idle workers that timed their wake from the late start are
        still asleep when it comes. Thread: any. */
    int blocksStartedEarly() const noexcept { return earlyBlocks.load(std::memory_order_relaxed); }

    /** Runs the block there at its next period and returns its time in microseconds. Thread: the
        benchmark's. */
    double runBlock()
    {
        pending.store(true, std::memory_order_release);
        while (pending.load(std::memory_order_acquire))
            std::this_thread::yield();
        return blockUs;
    }

    void run() override
    {
        const auto period = std::chrono::microseconds((int) (blockSize * 1.0e6 / sampleRate));
        auto due = std::chrono::steady_clock::now();
        auto lastStart = due - 2 * period;
        while (!threadShouldExit())
        {
            if (!pending.load(std::memory_order_acquire))
            {
                WorkerPool::pause();
                continue;
            }
            if (keepAwake.load(std::memory_order_relaxed))
                while (std::chrono::steady_clock::now() < due)
                    WorkerPool::pause();
            else
                std::this_thread::sleep_until(due);
            const auto start = std::chrono::steady_clock::now();
            if (start - due > std::chrono::microseconds(lateUs))
                lateBlocks.fetch_add(1, std::memory_order_relaxed);
            if (start - lastStart < period - std::chrono::microseconds(lateUs))
                earlyBlocks.fetch_add(1, std::memory_order_relaxed);
            lastStart = start;
            block();
            const auto end = std::chrono::steady_clock::now();
            blockUs = std::chrono::duration<double, std::micro>(end - start).count();
            due = juce::jmax(due + period, end);
            pending.store(false, std::memory_order_release);
        }
    }

private:
    std::function<void()> block;
    std::atomic<bool> pending{false};
    std::atomic<bool> keepAwake{false};
    std::atomic<int> lateBlocks{0};
    std::atomic<int> earlyBlocks{0};
    double blockUs = 0.0;
};

/** The CPU time the pool's workers of this process have used so far, their spins and wakes included,
    in microseconds. */
double workerCpuUs()
{
    double seconds = 0.0;
    for (const auto& thread : ProcessFigures::threadCpuSeconds((int) getpid()))
        if (thread.name.startsWith("Tessaro wkr"))
            seconds += thread.seconds;
    return seconds * 1.0e6;
}

/** Runs the timed blocks after 50 blocks that let the measured channel costs settle, and sets
    "budgetFraction", "speedUp" (over the case's own run without workers, which comes first),
    "forkedLevels" and "finishUs" (the channels' serial part per block). */
void runBlocks(benchmark::State& state, MixRig& rig, DeviceBlock& io, int workers, double& singleThreadUs,
               bool onDeviceThread = false)
{
    std::unique_ptr<DeviceThread> device;
    juce::int64 blockFinishTicks = 0;
    if (onDeviceThread)
    {
        device = std::make_unique<DeviceThread>();
        device->setBlock(
            [&]
            {
                io.run(*rig.engine);
                blockFinishTicks = rig.engine->lastFinishTicks();
            });
    }
    for (int b = 0; b < 50; ++b)
        if (device != nullptr)
            device->runBlock();
        else
            io.run(*rig.engine);

    juce::int64 finishTicks = 0;
    double deviceUs = 0.0;
    const double workerCpuBefore = workerCpuUs();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        if (device != nullptr)
        {
            const double us = device->runBlock();
            state.SetIterationTime(us * 1.0e-6);
            deviceUs += us;
            finishTicks += blockFinishTicks;
        }
        else
        {
            io.run(*rig.engine);
            finishTicks += rig.engine->lastFinishTicks();
        }
        benchmark::DoNotOptimize(io.outputs[0].data());
        benchmark::ClobberMemory();
    }
    const double totalUs =
        device != nullptr
            ? deviceUs
            : std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const double blockUs = totalUs / (double) juce::jmax((benchmark::IterationCount) 1, state.iterations());
    // The workers' CPU a block, spins and wakes included: on the device thread blocks come at their
    // period, and what the workers take between them is what a running mixer pays for their readiness.
    state.counters["workerCpuUsPerBlock"] =
        (workerCpuUs() - workerCpuBefore) /
        (double) juce::jmax((benchmark::IterationCount) 1, state.iterations());
    device.reset();
    if (workers == 0)
        singleThreadUs = blockUs;
    state.counters["budgetFraction"] = blockUs * 1.0e-6 / (blockSize / sampleRate);
    state.counters["speedUp"] = singleThreadUs > 0.0 ? singleThreadUs / blockUs : 0.0;
    state.counters["forkedLevels"] = (double) rig.engine->forkedLevelCount();
    // The audio thread's in-order part of the channels, which the pool cannot spread.
    state.counters["finishUs"] = CycleClock::toMicroseconds(finishTicks) /
                                 (double) juce::jmax((benchmark::IterationCount) 1, state.iterations());
}

/** 256 channels, each with an EQ on every band, a compressor, then both again, all in one processing
    level. */
void addCostlyChannels(MixRig& rig)
{
    for (int i = 0; i < numCostlyChannels; ++i)
    {
        auto& c = rig.add(ChannelType::audio, i + 1, IoRouting::inputMonoId(1 + i % numInputs),
                          IoRouting::masterId(1), 0.1f);
        rig.insert(c, BenchEqs::everyBand());
        rig.insert(c, makeCompressor());
        rig.insert(c, BenchEqs::everyBand());
        rig.insert(c, makeCompressor());
    }
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1), 0.7f);
}

/** The costly channels spread over the case's workers; singleThreadUs is the case's own reference. */
void runCostlyChannels(benchmark::State& state, double& singleThreadUs, bool onDeviceThread)
{
    const int workers = (int) state.range(0);
    MixRig rig;
    addCostlyChannels(rig);
    rig.finish(workers);

    DeviceBlock io(11, 0.25f);
    runBlocks(state, rig, io, workers, singleThreadUs, onDeviceThread);
}

/** The costly channels on 0, 2, 4 or 7 workers, the blocks called from the benchmark's thread. */
void EngineBlockMultiCore(benchmark::State& state)
{
    static double singleThreadUs = 0.0;
    runCostlyChannels(state, singleThreadUs, false);
}

/** The same, the blocks called from a real-time thread at the block period, as an audio device calls
    them. */
void EngineBlockMultiCoreOnDeviceThread(benchmark::State& state)
{
    static double singleThreadUs = 0.0;
    runCostlyChannels(state, singleThreadUs, true);
}

/** A block's critical path in its phases, summed over blocks: from the block's start to its hand-out
    (the serial part before), from the hand-out to each lane's first job (the lanes' start), to the mean
    lane's and to the last lane's end of its last job (the jobs' spread: the tail the last lane leaves),
    and from that end to the block's end (the serial part after: sums still to finish, masters,
    outputs). Lanes that ran no job of the block's hand-out count in none of these. */
struct BlockPhases
{
    struct Lane
    {
        juce::int64 firstTicks = 0, lastTicks = 0;
    };

    /** Adds a block that ran from start to end and handed out at handOut, with the lanes' spans; a block
        whose hand-out lies outside it (it handed nothing out) is left out. */
    void add(juce::int64 start, juce::int64 handOut, juce::int64 end, const Lane* laneSpans, int laneCount)
    {
        if (handOut < start || handOut > end)
            return;
        double firstSum = 0.0, lastSum = 0.0;
        int workersRan = 0, lanesRan = 0;
        juce::int64 lastEnd = handOut;
        for (int l = 0; l < laneCount; ++l)
        {
            const auto& span = laneSpans[l];
            if (span.firstTicks < handOut || span.lastTicks > end)
                continue;
            ++lanesRan;
            lastSum += us(span.lastTicks - handOut);
            lastEnd = juce::jmax(lastEnd, span.lastTicks);
            if (l > 0)
            {
                ++workersRan;
                firstSum += us(span.firstTicks - handOut);
            }
        }
        ++blocks;
        beforeUs += us(handOut - start);
        laneStartUs += workersRan > 0 ? firstSum / workersRan : 0.0;
        meanLaneEndUs += lanesRan > 0 ? lastSum / lanesRan : 0.0;
        lastLaneEndUs += us(lastEnd - handOut);
        afterUs += us(end - lastEnd);
    }

    /** Sets the phases' means per block as counters named after the given side. */
    void report(benchmark::State& state, const std::string& side) const
    {
        const double n = (double) juce::jmax(1, blocks);
        state.counters[side + "BeforeUs"] = beforeUs / n;
        state.counters[side + "LaneStartUs"] = laneStartUs / n;
        state.counters[side + "MeanLaneEndUs"] = meanLaneEndUs / n;
        state.counters[side + "LastLaneEndUs"] = lastLaneEndUs / n;
        state.counters[side + "AfterUs"] = afterUs / n;
    }

    static double us(juce::int64 ticks) { return juce::Time::highResolutionTicksToSeconds(ticks) * 1.0e6; }

    int blocks = 0;
    double beforeUs = 0.0, laneStartUs = 0.0, meanLaneEndUs = 0.0, lastLaneEndUs = 0.0, afterUs = 0.0;
};

/** Adds a block of the pool's to the phases, the lanes' spans as the pool noted them. */
void addPoolBlock(BlockPhases& phases, const WorkerPool& pool, juce::int64 start, juce::int64 end)
{
    std::array<BlockPhases::Lane, WorkerPool::maxLanes> spans{};
    const int lanes = juce::jmin(WorkerPool::maxLanes, pool.numWorkers() + 1);
    for (int l = 0; l < lanes; ++l)
    {
        const auto span = pool.laneSpan(l);
        spans[(size_t) l] = {span.firstTicks, span.lastTicks};
    }
    phases.add(start, pool.lastHandOutTicks(), end, spans.data(), lanes);
}

/** What this machine lets any split of the costly channels reach: the same EQs and compressors on
    every channel, run as plain inserts (no engine, no sums, no in-order part), handed out evenly over lanes
    threads of the engine's own worker pool, which sleep between blocks as the engine's workers do. Its
    speed-up over one lane is the ceiling for the pool cases' speed-up: a machine whose cores slow each
    other down (a shared host, say) shows it here, without the collapse of threads that spin on a busy
    host. */
class CeilingWork
{
public:
    CeilingWork() { addCostlyChannels(rig); }
    ~CeilingWork() { stopPlainThreads(); }

    /** Starts (lanes above 1) or stops the pool's threads; lane 0 is the caller. Thread: the benchmark's. */
    void setLanes(int count)
    {
        lanes = juce::jlimit(1, WorkerPool::maxLanes, count);
        pool.stop();
        if (lanes > 1)
            pool.start(lanes - 1, WorkerPool::periodForBlock(juce::jmax(512, 2 * blockSize), sampleRate));
        for (int l = 0; l < lanes; ++l)
        {
            first[(size_t) l] = numCostlyChannels * l / lanes;
            end[(size_t) l] = numCostlyChannels * (l + 1) / lanes;
        }
    }

    void runBlock()
    {
        const juce::ScopedNoDenormals noDenormals;
        if (lanes == 1)
        {
            for (int c = 0; c < numCostlyChannels; ++c)
                run(c);
            return;
        }
        blockNumber.fetch_add(1, std::memory_order_relaxed);
        pool.noteBlockStart(blockSize, sampleRate);
        const int g =
            pool.dispatch(&CeilingWork::job, this, numCostlyChannels, first.data(), end.data(), lanes);
        pool.runJobs(g, 0);
        pool.waitForJobs();
        pool.noteBlockEnd();
    }

    void stop()
    {
        pool.stop();
        stopPlainThreads();
    }

    const WorkerPool& workerPool() const noexcept { return pool; }

    /** The same work on count lanes of plain threads that are not the pool: the caller is lane 0 and
        starts the others on its first block, so they take its scheduling (the audio thread's), and they
        spin on a start flag between blocks instead of sleeping. This is what the machine gives the split
        with no pool at all, so the pool's own hand-out and wake-up costs cannot lift the ceiling it is
        measured against. The channels are mixed as any mixer must whose sum keeps one order on any
        number of cores, as the engine's does: each lane adds its channels at their fader into sums of
        runs of plainRunLength channels in a row, and the caller, once every lane is done, adds the runs
        in order into the master and writes it at the master's fader to the outputs. A lane's channels
        are whole runs. Thread: the benchmark's (setPlainThreads), the caller's (runPlainBlock). */
    void setPlainThreads(int count)
    {
        stopPlainThreads();
        plainLanes = juce::jlimit(1, plainRuns, count);
        for (int l = 0; l < plainLanes; ++l)
        {
            plainFirst[(size_t) l] = plainRunLength * (plainRuns * l / plainLanes);
            plainEnd[(size_t) l] = plainRunLength * (plainRuns * (l + 1) / plainLanes);
        }
    }

    void runPlainBlock()
    {
        const juce::ScopedNoDenormals noDenormals;
        if (plainLanes > 1 && plainThreads.empty())
            startPlainThreads();
        plainDone.store(0, std::memory_order_relaxed);
        plainReleaseTicks = juce::Time::getHighResolutionTicks();
        plainGeneration.fetch_add(1, std::memory_order_release);
        runLane(0);
        while (plainDone.load(std::memory_order_acquire) < plainLanes - 1)
            spinPause();
        mixPlainRuns();
    }

    /** Adds the last plain block, which ran from start to end, to the phases: each lane wrote its span
        before it counted itself done, which the block waited for. Thread: the caller's, after
        runPlainBlock. */
    void addPlainBlock(BlockPhases& phases, juce::int64 start, juce::int64 end) const
    {
        phases.add(start, plainReleaseTicks, end, plainSpans.data(), plainLanes);
    }

    /** Whether the jobs of the following blocks are timed one by one (below). The reads of the clock
        cost a plain lane about 2 us a block, so the rounds the fractions are taken from run untimed.
        Thread: the benchmark's, between blocks. */
    void setTimingJobs(bool timed) { timingJobs.store(timed, std::memory_order_relaxed); }

    /** A lane's effects per job: its first job of a block apart from its others, so that what a
        block's start costs a lane (caches, TLB and predictors left cold by a sleep, the core's clock)
        shows beside the same job run warm. Only the lane's own thread writes its entry. */
    struct alignas(128) LaneJobs
    {
        unsigned lastBlock = 0;
        /** Cycle-clock ticks: two reads a job cost little beside the job. */
        std::int64_t firstTicks = 0, otherTicks = 0;
        int firstJobs = 0, otherJobs = 0;
        /** Jobs of another lane's share this lane ran (the pool's lanes help each other). */
        int taken = 0;

        /** Blocks whose first job ran on another processor than the block before's. */
        int moves = 0, lastCpu = -1;

        void add(unsigned block, std::int64_t ticks) noexcept
        {
            if (block != lastBlock)
            {
                const int cpu = sched_getcpu();
                moves += lastCpu >= 0 && cpu != lastCpu ? 1 : 0;
                lastCpu = cpu;
                lastBlock = block;
                firstTicks += ticks;
                ++firstJobs;
            }
            else
            {
                otherTicks += ticks;
                ++otherJobs;
            }
        }
    };

    /** The workers' (lanes from 1) mean first job of a block and mean other job, in microseconds, on
        the pool's lanes or the plain threads'. Thread: the benchmark's, between runs. */
    std::pair<double, double> workerJobUs(bool plain) const
    {
        std::int64_t first = 0, other = 0;
        int firsts = 0, others = 0;
        for (int l = 1; l < WorkerPool::maxLanes; ++l)
        {
            const auto& lane = (plain ? plainJobs : poolJobs)[(size_t) l];
            first += lane.firstTicks;
            other += lane.otherTicks;
            firsts += lane.firstJobs;
            others += lane.otherJobs;
        }
        const auto us = [](std::int64_t ticks, int n)
        { return n > 0 ? CycleClock::toMicroseconds(ticks) / n : 0.0; };
        return {us(first, firsts), us(other, others)};
    }

    /** The share of the workers' blocks (lanes from 1) that started on another processor than the
        lane's block before. Thread: the benchmark's, between runs. */
    double workerMoveShare(bool plain) const
    {
        int moves = 0, blocks = 0;
        for (int l = 1; l < WorkerPool::maxLanes; ++l)
        {
            const auto& lane = (plain ? plainJobs : poolJobs)[(size_t) l];
            moves += lane.moves;
            blocks += lane.firstJobs;
        }
        return blocks > 0 ? (double) moves / (double) blocks : 0.0;
    }

    /** The share of the pool's jobs so far that a lane ran from another lane's share, whose data then
        sits in another core's cache. Thread: the benchmark's, between runs. */
    double poolTakenJobShare() const
    {
        int taken = 0, jobs = 0;
        for (const auto& lane : poolJobs)
        {
            taken += lane.taken;
            jobs += lane.firstJobs + lane.otherJobs;
        }
        return jobs > 0 ? (double) taken / (double) jobs : 0.0;
    }

    /** Every plain lane's time on its share per block so far, in microseconds summed over the lanes. */
    double plainBusyUs() const noexcept
    {
        return (double) plainBusyNs.load(std::memory_order_relaxed) * 1.0e-3;
    }

private:
    static void spinPause() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    void runLane(int lane)
    {
        const auto start = std::chrono::steady_clock::now();
        auto& span = plainSpans[(size_t) lane];
        span.firstTicks = juce::Time::getHighResolutionTicks();
        const auto block = plainGeneration.load(std::memory_order_relaxed);
        const bool timed = timingJobs.load(std::memory_order_relaxed);
        for (int c = plainFirst[(size_t) lane]; c < plainEnd[(size_t) lane]; ++c)
        {
            if (timed)
            {
                const auto jobStart = CycleClock::now();
                run(c);
                plainJobs[(size_t) lane].add(block, CycleClock::now() - jobStart);
            }
            else
            {
                run(c);
            }
            addToPlainRun(c);
        }
        span.lastTicks = juce::Time::getHighResolutionTicks();
        plainBusyNs.fetch_add(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count(),
            std::memory_order_relaxed);
    }

    void startPlainThreads()
    {
        int policy = SCHED_OTHER;
        sched_param param{};
        pthread_getschedparam(pthread_self(), &policy, &param);
        plainStopping.store(false);
        // Taken before any starts: a thread that reads it only once the first block is handed out would
        // take that block for one already done and never run it.
        const auto before = plainGeneration.load(std::memory_order_acquire);
        for (int l = 1; l < plainLanes; ++l)
            plainThreads.emplace_back(
                [this, l, policy, param, before]
                {
                    pthread_setschedparam(pthread_self(), policy, &param);
                    const juce::ScopedNoDenormals noDenormals;
                    auto seen = before;
                    while (!plainStopping.load(std::memory_order_relaxed))
                    {
                        const auto now = plainGeneration.load(std::memory_order_acquire);
                        if (now == seen)
                        {
                            spinPause();
                            continue;
                        }
                        seen = now;
                        runLane(l);
                        plainDone.fetch_add(1, std::memory_order_acq_rel);
                    }
                });
    }

    void stopPlainThreads()
    {
        plainStopping.store(true);
        for (auto& t : plainThreads)
            t.join();
        plainThreads.clear();
    }

    /** Adds channel c at its fader to its run's sum, which its run's first channel starts. The costly
        channels are mono and centred, so one sum stands for both sides, as the engine's does. */
    void addToPlainRun(int c)
    {
        const float* in = channels[(size_t) c].data();
        double* sum = plainRunSums[(size_t) (c / plainRunLength)].data();
        if (c % plainRunLength == 0)
            for (int i = 0; i < blockSize; ++i)
                sum[i] = (double) (channelFader * in[i]);
        else
            for (int i = 0; i < blockSize; ++i)
                sum[i] += (double) (channelFader * in[i]);
    }

    /** The caller's serial part: the runs into the master in order, then the master to the outputs. */
    void mixPlainRuns()
    {
        float* left = plainMaster[0].data();
        float* right = plainMaster[1].data();
        std::fill_n(left, blockSize, 0.0f);
        std::fill_n(right, blockSize, 0.0f);
        for (int r = 0; r < plainRuns; ++r)
        {
            const double* sum = plainRunSums[(size_t) r].data();
            for (int i = 0; i < blockSize; ++i)
            {
                left[i] = (float) (left[i] + sum[i]);
                right[i] = (float) (right[i] + sum[i]);
            }
        }
        for (int i = 0; i < blockSize; ++i)
        {
            io.outputs[0][(size_t) i] = masterFader * left[i];
            io.outputs[1][(size_t) i] = masterFader * right[i];
        }
    }

    void run(int c)
    {
        auto& data = channels[(size_t) c];
        std::copy_n(io.inputs[(size_t) (c % numInputs)].data(), blockSize, data.data());
        for (int k = 0; k < costlyEffectsPerChannel; ++k)
            rig.effects[(size_t) (costlyEffectsPerChannel * c + k)]->runMono(data.data(), blockSize);
    }
    static void job(void* context, int index, int lane)
    {
        auto& work = *static_cast<CeilingWork*>(context);
        if (work.timingJobs.load(std::memory_order_relaxed))
        {
            const auto start = CycleClock::now();
            work.run(index);
            auto& jobs = work.poolJobs[(size_t) lane];
            jobs.add(work.blockNumber.load(std::memory_order_relaxed), CycleClock::now() - start);
            if (index < work.first[(size_t) lane] || index >= work.end[(size_t) lane])
                ++jobs.taken;
        }
        else
        {
            work.run(index);
        }
        // What the engine's jobs note for their lane's warm-up after a sleep, so that the pool's
        // ceiling gets the same.
        work.pool.noteTouched(lane, work.channels[(size_t) index].data(), blockSize * (int) sizeof(float));
        for (int k = 0; k < costlyEffectsPerChannel; ++k)
        {
            const auto& effect = *work.rig.effects[(size_t) (costlyEffectsPerChannel * index + k)];
            work.pool.noteTouched(lane, &effect, (int) effect.objectBytes());
            work.pool.noteTouched(lane, &effect.params[0], 64);
        }
    }

    MixRig rig; // only for the message manager and the effects' preparation
    DeviceBlock io{11, 0.25f};
    std::vector<std::vector<float>> channels =
        std::vector<std::vector<float>>((size_t) numCostlyChannels, std::vector<float>(blockSize));
    WorkerPool pool;
    int lanes = 1;
    std::array<int, WorkerPool::maxLanes> first{}, end{};
    /** The engine's run length for a level of the costly channels' width. */
    static constexpr int plainRunLength = 8;
    static constexpr int plainRuns = numCostlyChannels / plainRunLength;
    static_assert(plainRuns * plainRunLength == numCostlyChannels, "the channels fill whole runs");
    static constexpr float channelFader = 0.1f, masterFader = 0.7f;
    std::vector<std::vector<double>> plainRunSums =
        std::vector<std::vector<double>>((size_t) plainRuns, std::vector<double>(blockSize));
    std::array<std::vector<float>, 2> plainMaster{std::vector<float>(blockSize),
                                                  std::vector<float>(blockSize)};
    int plainLanes = 1;
    std::array<int, WorkerPool::maxLanes> plainFirst{}, plainEnd{};
    std::vector<std::thread> plainThreads;
    std::atomic<unsigned> plainGeneration{0};
    std::atomic<int> plainDone{0};
    std::atomic<bool> plainStopping{false};
    std::atomic<juce::int64> plainBusyNs{0};
    juce::int64 plainReleaseTicks = 0;
    std::array<BlockPhases::Lane, WorkerPool::maxLanes> plainSpans{};
    std::atomic<unsigned> blockNumber{0};
    std::atomic<bool> timingJobs{false};
    std::array<LaneJobs, WorkerPool::maxLanes> poolJobs{}, plainJobs{};
};

/** The median of the values, 0 for none. */
double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

/** Blocks run before a timed run, to let caches and measured costs settle. */
constexpr int settleBlocks = 50;

/** The mean time of `blocks` blocks on the device thread after settleBlocks, in microseconds. */
double meanBlockUs(DeviceThread& device, std::function<void()> block, int blocks)
{
    device.setBlock(std::move(block));
    for (int b = 0; b < settleBlocks; ++b)
        device.runBlock();
    double totalUs = 0.0;
    for (int b = 0; b < blocks; ++b)
        totalUs += device.runBlock();
    return totalUs / (double) blocks;
}

void EngineBlockMultiCoreCeiling(benchmark::State& state)
{
    static double singleThreadUs = 0.0;
    const int lanes = (int) state.range(0);
    CeilingWork work;
    work.setLanes(lanes);
    for (int b = 0; b < 50; ++b)
        work.runBlock();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work.runBlock();
    const double totalUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    work.stop();
    const double blockUs = totalUs / (double) juce::jmax((benchmark::IterationCount) 1, state.iterations());
    if (lanes == 1)
        singleThreadUs = blockUs;
    state.counters["budgetFraction"] = blockUs * 1.0e-6 / (blockSize / sampleRate);
    state.counters["speedUp"] = singleThreadUs > 0.0 ? singleThreadUs / blockUs : 0.0;
}

/** The ticks the pool's lanes have spent on jobs so far, the audio thread's among them. */
juce::int64 laneBusyTicks(const WorkerPool& pool)
{
    juce::int64 ticks = 0;
    for (int l = 0; l < WorkerPool::maxLanes; ++l)
        ticks += pool.laneBusyTicks(l);
    return ticks;
}

/** The engine's speed-up on 7 workers beside the host's ceiling on 8 lanes, both measured in this case:
    each iteration times the engine without workers and on 7, then the ceiling on 1 and on 8 lanes, one
    after the other and only one pool awake at a time, so a change of the machine's load meets both.
    Engine and ceiling blocks alike are called from one real-time thread at the block period, as the
    audio device calls the engine's blocks in the running program: a caller of normal priority would be
    pushed aside by the real-time workers, and the two would not be measured alike.
    Counters are medians over the iterations: "speedUp" (the engine's), "ceilingSpeedUp" and
    "ceilingFraction" (the first over the second, per iteration), "engineOverhead" (the engine's one-core
    block over the ceiling's one lane), "poolCeilingFraction" (the ceiling's one lane over the
    engine's block on 7 workers, over "ceilingSpeedUp": that is, the pool-run ceiling's block on 8 lanes
    over the engine's block on 7 workers) and "plainThreadsCeilingFraction" (the same work split over 8
    plain spinning threads that are not the pool, the channels' faders and their sum into the master in
    a fixed order among it (see CeilingWork::setPlainThreads), their block over the engine's block on 7
    workers,
    with "plainThreadsSpeedUp", "plainThreadsManyUs" and "plainThreadsLaneBusyUs" beside it; the pool
    hands out its own ceiling, so only this one is free of the pool's costs), with the four block times
    they are made
    of ("engineOneUs", "engineManyUs", "ceilingOneUs", "ceilingManyUs") and the audio thread's in-order
    finishing per block on 7 workers and on none ("finishUs", "finishOneUs"), and the time all 8 lanes
    spent on jobs per block, engine and ceiling ("engineLaneBusyUs", "ceilingLaneBusyUs"): their ratio
    beside that of "engineManyUs" over "ceilingManyUs" tells the jobs' own cost from the time lanes
    spend waiting for a hand-out, for each other or for the in-order part; "engineWakesPerBlock" (wakes
    the blocks on 7 workers gave sleeping workers) and "engineLateBlockShare" (the share of those blocks
    that started more than 60 us after their period, "engineEarlyBlockShare" the share that came more
    than 60 us sooner than a period after the block before) tell how often a lane starts late, and
    "engineWokenBlockShare" (the share of blocks that woke a worker) with "engineWokenBlockExtraUs" (how
    much longer those took than the others) what it costs; "load_average" is the
    machine's one-minute load over the iterations, so figures of two builds taken in turn can be weighed
    against the load each met. The time is the engine's block on 7 workers.
    The same effects on the same data tell what sleeping between blocks costs a worker's lane, from one
    more round of each after the timed ones (a job's clock reads would slow the plain threads): the
    workers' mean first job of a block and mean later job, on the pool's ceiling ("ceilingFirstJobUs",
    "ceilingOtherJobUs") and on the plain threads, which never sleep ("plainThreadsFirstJobUs",
    "plainThreadsOtherJobUs"), beside the share of the pool's jobs a lane took from another's share
    ("ceilingTakenJobShare") and the share of a worker's blocks begun on another processor than its
    block before ("ceilingMovedLaneShare", "plainThreadsMovedLaneShare").
    The engine forks a level only when its channels' measured cost reaches the fork threshold (12 % of
    the block here). The costly channels are made to lie well above it, but should a machine run them
    below it, the engine on 7 workers runs the whole round on the audio thread. Such a round says
    nothing of the pool: "unforkedBlocks" counts the timed blocks on 7 workers that
    handed nothing out and "pooledRounds" the rounds without one. The figures of the 7-worker and the
    8-lane blocks ("speedUp", "ceilingSpeedUp", "ceilingFraction", "poolCeilingFraction", the
    plain threads' figures,
    "engineManyUs", "ceilingManyUs", "finishUs" and the lanes' busy times) are taken over those rounds
    alone (over all rounds when there is none); the one-core figures over all rounds. */
void EngineBlockMultiCoreAgainstCeiling(benchmark::State& state)
{
    constexpr int workers = 7;
    constexpr int blocksPerRun = 200;
    CeilingWork ceiling; // first: the engine's rig below is the instance its channels are added to
    MixRig rig;
    addCostlyChannels(rig);
    rig.finish(0);
    DeviceBlock io(11, 0.25f);
    DeviceThread device;

    std::vector<double> speedUps, ceilings, fractions, engineOnes, engineManys, ceilingOnes, ceilingManys,
        overheads, poolFractions, plainFractions, plainSpeedUps, plainManys, loads;
    // Rounds in which the engine handed its level out in every timed block: see the case's comment.
    std::vector<bool> pooled;
    int unforkedBlocks = 0;
    std::vector<double> finishes, engineBusies, ceilingBusies, plainBusies, wakesPerBlock, lateShares,
        earlyShares, wokenShares, wokenExtras, workerCpus;
    double finishOneUs = 0.0;
    BlockPhases enginePhases, ceilingPhases, plainPhases;
    for (auto _ : state)
    {
        rig.engine->setMultiCore(0);
        juce::int64 finishOneTicks = 0;
        const double engineOne = meanBlockUs(
            device,
            [&]
            {
                io.run(*rig.engine);
                finishOneTicks += rig.engine->lastFinishTicks();
            },
            blocksPerRun);
        finishOneUs += CycleClock::toMicroseconds(finishOneTicks) / (double) (blocksPerRun + settleBlocks);
        rig.engine->setMultiCore(workers);
        juce::int64 finishTicks = 0;
        const auto engineBusyBefore = laneBusyTicks(rig.engine->workerPool());
        const int lateBefore = device.blocksStartedLate();
        const int earlyBefore = device.blocksStartedEarly();
        int blocksRun = 0, unforked = 0;
        // The timed blocks that had to wake a worker still asleep at their start or hand-out, and the
        // others.
        struct Blocks
        {
            int blocks = 0;
            double totalUs = 0.0;
            void add(double us)
            {
                ++blocks;
                totalUs += us;
            }
            double meanUs() const { return totalUs / (double) juce::jmax(1, blocks); }
        } woken, quiet;
        const double workerCpuBefore = workerCpuUs();
        const double engineMany = meanBlockUs(
            device,
            [&]
            {
                const auto forkedBefore = rig.engine->forkedLevelCount();
                const int wakesBefore = rig.engine->workerPool().wakesGiven();
                const auto start = std::chrono::steady_clock::now();
                const auto startTicks = juce::Time::getHighResolutionTicks();
                io.run(*rig.engine);
                const auto endTicks = juce::Time::getHighResolutionTicks();
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                        .count();
                if (blocksRun >= settleBlocks)
                    addPoolBlock(enginePhases, rig.engine->workerPool(), startTicks, endTicks);
                finishTicks += rig.engine->lastFinishTicks();
                if (blocksRun >= settleBlocks)
                    (rig.engine->workerPool().wakesGiven() != wakesBefore ? woken : quiet).add(us);
                if (blocksRun++ >= settleBlocks && rig.engine->forkedLevelCount() == forkedBefore)
                    ++unforked;
            },
            blocksPerRun);
        workerCpus.push_back((workerCpuUs() - workerCpuBefore) / (double) (blocksPerRun + settleBlocks));
        wokenShares.push_back((double) woken.blocks / (double) blocksPerRun);
        if (woken.blocks > 0 && quiet.blocks > 0)
            wokenExtras.push_back(woken.meanUs() - quiet.meanUs());
        unforkedBlocks += unforked;
        pooled.push_back(unforked == 0);
        engineBusies.push_back(juce::Time::highResolutionTicksToSeconds(
                                   laneBusyTicks(rig.engine->workerPool()) - engineBusyBefore) *
                               1.0e6 / (double) (blocksPerRun + settleBlocks));
        lateShares.push_back((double) (device.blocksStartedLate() - lateBefore) /
                             (double) (blocksPerRun + settleBlocks));
        earlyShares.push_back((double) (device.blocksStartedEarly() - earlyBefore) /
                              (double) (blocksPerRun + settleBlocks));
        // A fresh pool for each round: its count is this round's.
        wakesPerBlock.push_back((double) rig.engine->workerPool().wakesGiven() /
                                (double) (blocksPerRun + settleBlocks));
        rig.engine->setMultiCore(0);
        finishes.push_back(CycleClock::toMicroseconds(finishTicks) / (double) (blocksPerRun + settleBlocks));

        ceiling.setLanes(1);
        const double ceilingOne = meanBlockUs(
            device, [&] { ceiling.runBlock(); }, blocksPerRun);
        ceiling.setLanes(workers + 1);
        const auto ceilingBusyBefore = laneBusyTicks(ceiling.workerPool());
        int ceilingBlocks = 0;
        const double ceilingMany = meanBlockUs(
            device,
            [&]
            {
                const auto startTicks = juce::Time::getHighResolutionTicks();
                ceiling.runBlock();
                if (ceilingBlocks++ >= settleBlocks)
                    addPoolBlock(ceilingPhases, ceiling.workerPool(), startTicks,
                                 juce::Time::getHighResolutionTicks());
            },
            blocksPerRun);
        ceilingBusies.push_back(juce::Time::highResolutionTicksToSeconds(laneBusyTicks(ceiling.workerPool()) -
                                                                         ceilingBusyBefore) *
                                1.0e6 / (double) (blocksPerRun + settleBlocks));
        ceiling.setLanes(1);

        ceiling.setPlainThreads(workers + 1);
        const double plainBusyBefore = ceiling.plainBusyUs();
        int plainBlocks = 0;
        const double plainMany = meanBlockUs(
            device,
            [&]
            {
                const auto startTicks = juce::Time::getHighResolutionTicks();
                ceiling.runPlainBlock();
                if (plainBlocks++ >= settleBlocks)
                    ceiling.addPlainBlock(plainPhases, startTicks, juce::Time::getHighResolutionTicks());
            },
            blocksPerRun);
        plainBusies.push_back((ceiling.plainBusyUs() - plainBusyBefore) /
                              (double) (blocksPerRun + settleBlocks));
        ceiling.setPlainThreads(1);

        state.SetIterationTime(engineMany * 1.0e-6);
        speedUps.push_back(engineOne / engineMany);
        ceilings.push_back(ceilingOne / ceilingMany);
        fractions.push_back(speedUps.back() / ceilings.back());
        overheads.push_back(engineOne / ceilingOne);
        poolFractions.push_back((ceilingOne / engineMany) / ceilings.back());
        plainSpeedUps.push_back(ceilingOne / plainMany);
        plainFractions.push_back(plainMany / engineMany);
        plainManys.push_back(plainMany);
        engineOnes.push_back(engineOne);
        engineManys.push_back(engineMany);
        ceilingOnes.push_back(ceilingOne);
        ceilingManys.push_back(ceilingMany);
        loads.push_back(ProcessFigures::loadAverage());
    }
    // The jobs timed one by one in a round of each after the timed ones, apart from the fractions.
    ceiling.setTimingJobs(true);
    ceiling.setLanes(workers + 1);
    meanBlockUs(
        device, [&] { ceiling.runBlock(); }, blocksPerRun);
    ceiling.setLanes(1);
    ceiling.setPlainThreads(workers + 1);
    meanBlockUs(
        device, [&] { ceiling.runPlainBlock(); }, blocksPerRun);
    ceiling.setPlainThreads(1);
    ceiling.setTimingJobs(false);
    const auto pooledValues = [&pooled](const std::vector<double>& values)
    {
        std::vector<double> kept;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (pooled[i])
                kept.push_back(values[i]);
        return kept.empty() ? values : kept;
    };
    const auto pooledOnly = [&](const std::vector<double>& values) { return median(pooledValues(values)); };
    const auto pooledMean = [&](const std::vector<double>& values)
    {
        const auto kept = pooledValues(values);
        return kept.empty() ? 0.0 : std::accumulate(kept.begin(), kept.end(), 0.0) / (double) kept.size();
    };
    state.counters["speedUp"] = pooledOnly(speedUps);
    state.counters["ceilingSpeedUp"] = pooledOnly(ceilings);
    state.counters["ceilingFraction"] = pooledOnly(fractions);
    // The engine's own overhead: its one-core block over the same effects run alone in a plain loop.
    state.counters["engineOverhead"] = median(overheads);
    // The workers' speed-up taken over the plain loop's one lane instead of the engine's own one-core
    // block, against the ceiling the pool itself hands out: kept beside the next to show how much the
    // pool's own ceiling flatters it.
    state.counters["poolCeilingFraction"] = pooledOnly(poolFractions);
    // The same against plain spinning threads that are not the pool: their block on 8 lanes over the
    // engine's on 7 workers, what the pool reaches of what the machine gives the split.
    state.counters["plainThreadsCeilingFraction"] = pooledOnly(plainFractions);
    state.counters["plainThreadsSpeedUp"] = pooledOnly(plainSpeedUps);
    state.counters["plainThreadsManyUs"] = pooledOnly(plainManys);
    state.counters["plainThreadsLaneBusyUs"] = pooledMean(plainBusies);
    state.counters["unforkedBlocks"] = unforkedBlocks;
    state.counters["pooledRounds"] = (double) std::count(pooled.begin(), pooled.end(), true);
    // The audio thread's in-order finishing of the channels, their sums included, per block on 7 workers.
    const auto rounds = (double) juce::jmax((std::size_t) 1, speedUps.size());
    state.counters["finishUs"] = pooledMean(finishes);
    // The same without workers, and the four block times the ratios are made of (medians, us).
    state.counters["finishOneUs"] = finishOneUs / rounds;
    // Every lane's time on jobs per block (means over the pooled rounds, us).
    state.counters["engineLaneBusyUs"] = pooledMean(engineBusies);
    state.counters["ceilingLaneBusyUs"] = pooledMean(ceilingBusies);
    state.counters["engineOneUs"] = median(engineOnes);
    state.counters["engineManyUs"] = pooledOnly(engineManys);
    state.counters["ceilingOneUs"] = median(ceilingOnes);
    state.counters["ceilingManyUs"] = pooledOnly(ceilingManys);
    // Per block on 7 workers: wakes the blocks gave workers still asleep at their start or hand-out (each
    // such worker starts its lane late, and others take its jobs cold), and the share of blocks the device
    // thread started more than 60 us after their period, which workers that expected them then had
    // napped past.
    state.counters["engineWakesPerBlock"] = pooledMean(wakesPerBlock);
    state.counters["engineLateBlockShare"] = pooledMean(lateShares);
    state.counters["engineEarlyBlockShare"] = pooledMean(earlyShares);
    // The share of the timed blocks on 7 workers that woke a worker, and how much longer such a block
    // took than the others (us): their product is what workers asleep at a block's start cost the mean.
    state.counters["engineWokenBlockShare"] = pooledMean(wokenShares);
    state.counters["engineWokenBlockExtraUs"] = wokenExtras.empty() ? 0.0 : median(wokenExtras);
    // The 7 workers' CPU per block on 7 workers (us), their spins between blocks included.
    state.counters["engineWorkerCpuUsPerBlock"] = pooledMean(workerCpus);
    // Each side's block on 8 lanes in its phases (means over every timed block, us): see BlockPhases.
    enginePhases.report(state, "engine");
    ceilingPhases.report(state, "ceiling");
    plainPhases.report(state, "plainThreads");
    // The workers' first job of a block against their others, on the pool's ceiling and on the plain
    // threads (means over the round of each that timed them, us): the same effects on the same data, so the
    // first job's excess is what a block's start costs a lane, the others' excess what the sleep left for the
    // whole share.
    const auto poolJobUs = ceiling.workerJobUs(false);
    const auto plainJobUs = ceiling.workerJobUs(true);
    state.counters["ceilingFirstJobUs"] = poolJobUs.first;
    state.counters["ceilingOtherJobUs"] = poolJobUs.second;
    state.counters["plainThreadsFirstJobUs"] = plainJobUs.first;
    state.counters["plainThreadsOtherJobUs"] = plainJobUs.second;
    state.counters["ceilingTakenJobShare"] = ceiling.poolTakenJobShare();
    state.counters["ceilingMovedLaneShare"] = ceiling.workerMoveShare(false);
    state.counters["plainThreadsMovedLaneShare"] = ceiling.workerMoveShare(true);
    state.counters["load_average"] = median(loads);
}

constexpr int realisticEffectsPerChannel = 3;

/** The realistic live mix: 64 mono channels, each with a Gate, an EQ (high-pass and three bands) and a
    Compressor at typical settings, into 8 buses read by 8 aux channels into the master. */
void addRealisticMix(MixRig& rig)
{
    for (int i = 1; i <= numInputs; ++i)
    {
        auto& c = rig.add(ChannelType::audio, i, IoRouting::inputMonoId(i),
                          IoRouting::busDestinationId(1 + (i - 1) % numBuses), 0.7f);
        rig.insert(c, makeGate());
        rig.insert(c, BenchEqs::realisticChannel());
        auto compressor = makeCompressor();
        compressor->setParam(Compressor::threshold, -24.0f);
        compressor->setParam(Compressor::ratio, 3.0f);
        rig.insert(c, std::move(compressor));
    }
    for (int b = 1; b <= numBuses; ++b)
        rig.add(ChannelType::aux, b, IoRouting::busSourceId(b), IoRouting::masterId(1), 0.7f);
    rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1), 0.7f);
}

void runRealisticMix(benchmark::State& state, double& singleThreadUs, bool onDeviceThread)
{
    const int workers = (int) state.range(0);
    MixRig rig;
    addRealisticMix(rig);
    rig.finish(workers);

    DeviceBlock io(13, 0.1f);
    runBlocks(state, rig, io, workers, singleThreadUs, onDeviceThread);
}

/** The engine's own work in the realistic mix: its one-core block beside the very same inserts run alone,
    each channel's input copied into a buffer of its own and its effects run on it in slot order, each handed
    its input's peak as the engine hands it (no engine, no buses, aux channels or master). Each iteration
    times 200 blocks of each, one after the other on the device thread, so a change of the machine's load
    meets both. Counters are medians over the iterations: "budgetFraction" (the engine's block over the
    block's length), "effectsFraction" (the inserts alone over it), "overheadFraction" (the engine's block
    less the inserts alone, over the block's length: what the engine adds to its effects) and "engineOverhead"
    (the first over the second), with the two block times ("engineUs", "effectsUs"). Each iteration then times
    both again with the device thread spinning between blocks instead of sleeping ("awakeBudgetFraction",
    "awakeEffectsFraction", "awakeEngineUs", "awakeEffectsUs"): the difference is what a core's wake from idle
    costs each block, which the running program's audio thread meets as it sleeps between callbacks. The time
    is the engine's block. */
void EngineBlockRealisticMixAgainstEffects(benchmark::State& state)
{
    constexpr int blocksPerRun = 200;
    MixRig rig;
    addRealisticMix(rig);
    rig.finish(0);
    DeviceBlock io(13, 0.1f);
    std::vector<std::vector<float>> buffers((size_t) numInputs, std::vector<float>(blockSize));
    auto effectsAlone = [&]
    {
        const juce::ScopedNoDenormals noDenormals;
        for (int c = 0; c < numInputs; ++c)
        {
            auto& data = buffers[(size_t) c];
            std::copy_n(io.inputs[(size_t) c].data(), blockSize, data.data());
            // Each insert is handed the peak of its input as the engine hands it over (the input's, then
            // the insert before's output peak), so neither side scans a block the other does not.
            float peak = blockPeak(data.data(), blockSize);
            for (int k = 0; k < realisticEffectsPerChannel; ++k)
                peak = rig.effects[(size_t) (realisticEffectsPerChannel * c + k)]->runMono(data.data(),
                                                                                           blockSize, peak);
        }
    };
    const auto engineBlock = [&] { io.run(*rig.engine); };
    DeviceThread device;

    const double periodUs = blockSize * 1.0e6 / sampleRate;
    std::vector<double> engineTimes, effectsTimes, overheads, ratios, awakeEngineTimes, awakeEffectsTimes,
        loads;
    for (auto _ : state)
    {
        device.setKeepAwake(false);
        const double engineUs = meanBlockUs(device, engineBlock, blocksPerRun);
        const double effectsUs = meanBlockUs(device, effectsAlone, blocksPerRun);
        device.setKeepAwake(true);
        awakeEngineTimes.push_back(meanBlockUs(device, engineBlock, blocksPerRun));
        awakeEffectsTimes.push_back(meanBlockUs(device, effectsAlone, blocksPerRun));
        state.SetIterationTime(engineUs * 1.0e-6);
        engineTimes.push_back(engineUs);
        effectsTimes.push_back(effectsUs);
        overheads.push_back((engineUs - effectsUs) / periodUs);
        ratios.push_back(effectsUs > 0.0 ? engineUs / effectsUs : 0.0);
        loads.push_back(ProcessFigures::loadAverage());
    }
    device.setKeepAwake(false);
    state.counters["budgetFraction"] = median(engineTimes) / periodUs;
    state.counters["effectsFraction"] = median(effectsTimes) / periodUs;
    state.counters["overheadFraction"] = median(overheads);
    state.counters["engineOverhead"] = median(ratios);
    state.counters["engineUs"] = median(engineTimes);
    state.counters["effectsUs"] = median(effectsTimes);
    state.counters["awakeBudgetFraction"] = median(awakeEngineTimes) / periodUs;
    state.counters["awakeEffectsFraction"] = median(awakeEffectsTimes) / periodUs;
    state.counters["awakeEngineUs"] = median(awakeEngineTimes);
    state.counters["awakeEffectsUs"] = median(awakeEffectsTimes);
    // The ratio moves with the machine's load: figures of two builds are weighed against it.
    state.counters["load_average"] = median(loads);
}

/** The realistic mix, the blocks called from the benchmark's thread. */
void EngineBlockRealisticMix(benchmark::State& state)
{
    static double singleThreadUs = 0.0;
    runRealisticMix(state, singleThreadUs, false);
}

/** The same, the blocks called from a real-time thread at the block period, as the audio device calls
    them: from the benchmark's thread of normal priority, the block waits behind the real-time workers
    and the machine's other load whenever these take its core, which the running program's audio thread
    does not. */
void EngineBlockRealisticMixOnDeviceThread(benchmark::State& state)
{
    static double singleThreadUs = 0.0;
    runRealisticMix(state, singleThreadUs, true);
}
} // namespace

namespace
{
/** The pool cases: no workers first (the speed-up's reference), then 2, 4 and 7. */
void workerCounts(benchmark::internal::Benchmark* b)
{
    b->ArgName("workers")->Arg(0)->Arg(2)->Arg(4)->Arg(7)->Unit(benchmark::kMicrosecond);
}
void onTheWorkerCounts(benchmark::internal::Benchmark* b)
{
    workerCounts(b);
    b->UseRealTime();
}
/** The same counts where the case times each block itself, as the device thread calls it. */
void onTheWorkerCountsOnDeviceThread(benchmark::internal::Benchmark* b)
{
    workerCounts(b);
    b->UseManualTime();
}
} // namespace

BENCHMARK(EngineBlockRealisticMix)->Apply(onTheWorkerCounts);
BENCHMARK(EngineBlockRealisticMixOnDeviceThread)->Apply(onTheWorkerCountsOnDeviceThread);
BENCHMARK(EngineBlockRealisticMixAgainstEffects)
    ->Iterations(9)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK(EngineBlockMultiCore)->Apply(onTheWorkerCounts);
BENCHMARK(EngineBlockMultiCoreCeiling)
    ->ArgName("lanes")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(EngineBlockMultiCoreAgainstCeiling)->Iterations(9)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(EngineBlockMultiCoreOnDeviceThread)->Apply(onTheWorkerCountsOnDeviceThread);

BENCHMARK_MAIN();
