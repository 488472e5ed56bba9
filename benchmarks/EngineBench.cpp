// One audio block of a typical live mix: 64 mono inputs, each on its own channel into one of 8 buses,
// the buses read by 8 aux channels into one master, at 48 kHz and 128 samples, on the audio thread alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>

#include "engine/MixSwitches.h"
#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/framework/EqSectionDesign.h"
#include "engine/AudioEngine.h"
#include "engine/IoRouting.h"
#include "tests/support/FakeAudioDevice.h"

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

void EngineBlock(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    MixSwitches::processing64() = state.range(0) != 0;

    auto engine = std::make_unique<AudioEngine>();
    AudioEngine::setInstance(engine.get());
    FakeAudioDevice device(blockSize, sampleRate, numInputs, 2);
    engine->audioDeviceAboutToStart(&device);

    std::vector<std::unique_ptr<AudioEngine::Channel>> channels;
    auto add = [&](ChannelType type, int number, int inputId, int outputId)
    {
        channels.push_back(std::make_unique<AudioEngine::Channel>());
        auto& c = *channels.back();
        c.setType(type);
        c.number = number;
        c.inputId = inputId;
        c.outputId = outputId;
        c.faderGain = 0.7f;
        c.ready = true;
        AudioEngine::addChannel(c);
    };
    for (int i = 1; i <= numInputs; ++i)
        add(ChannelType::audio, i, IoRouting::inputMonoId(i),
            IoRouting::busDestinationId(1 + (i - 1) % numBuses));
    for (int b = 1; b <= numBuses; ++b)
        add(ChannelType::aux, b, IoRouting::busSourceId(b), IoRouting::masterId(1));
    add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    engine->updateOrder();

    DeviceBlock io(7, 0.1f);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        io.run(*engine);
        benchmark::DoNotOptimize(io.outputs[0].data());
        benchmark::ClobberMemory();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double budgetSeconds = blockSize / sampleRate;
    state.counters["budgetFraction"] = seconds / (double) state.iterations() / budgetSeconds;

    for (auto& c : channels)
        AudioEngine::removeChannel(*c);
    AudioEngine::setInstance(nullptr);
    engine.reset();
    MixSwitches::processing64() = true;
}
} // namespace

BENCHMARK(EngineBlock)->ArgName("processing64")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

namespace
{
constexpr int numCostlyChannels = 256;

/** Microseconds per block with no workers, which the multi-core cases are compared with. */
double singleThreadBlockUs = 0.0;

/** One block of 256 channels, each with an EQ on every band and a compressor, all in one processing
    level, spread over 0, 2, 4 or 7 workers; "speedUp" is the single-thread block time over this one. */
void EngineBlockMultiCore(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    const int workers = (int) state.range(0);

    auto engine = std::make_unique<AudioEngine>();
    AudioEngine::setInstance(engine.get());
    FakeAudioDevice device(blockSize, sampleRate, numInputs, 2);
    engine->audioDeviceAboutToStart(&device);

    std::vector<std::unique_ptr<AudioEngine::Channel>> channels;
    std::vector<std::unique_ptr<InsertEffect>> effects;
    const float gains[6] = {4.0f, -3.0f, 6.0f, -2.0f, 3.0f, -4.0f};
    for (int i = 0; i < numCostlyChannels; ++i)
    {
        channels.push_back(std::make_unique<AudioEngine::Channel>());
        auto& c = *channels.back();
        c.setType(ChannelType::audio);
        c.number = i + 1;
        c.inputId = IoRouting::inputMonoId(1 + i % numInputs);
        c.outputId = IoRouting::masterId(1);
        c.faderGain = 0.1f;
        auto eq = makeEqEffect();
        for (int b = 0; b < 6; ++b)
            eq->setParam(EqLayout::bandBase[b] + 2, gains[b]);
        eq->setParam(0, 1.0f);
        eq->setParam(3, 1.0f);
        eq->prepare(sampleRate, engine->getMaxBlock());
        auto compressor = makeCompressor();
        compressor->prepare(sampleRate, engine->getMaxBlock());
        c.inserts[0] = eq.get();
        c.inserts[1] = compressor.get();
        effects.push_back(std::move(eq));
        effects.push_back(std::move(compressor));
        c.ready = true;
        AudioEngine::addChannel(c);
    }
    channels.push_back(std::make_unique<AudioEngine::Channel>());
    channels.back()->type = 4;
    channels.back()->outputId = IoRouting::outputPairId(1);
    channels.back()->ready = true;
    AudioEngine::addChannel(*channels.back());
    engine->updateOrder();
    engine->setMultiCore(workers);

    DeviceBlock io(11, 0.25f);

    // Let the measured channel costs settle before timing.
    for (int b = 0; b < 50; ++b)
        io.run(*engine);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        io.run(*engine);
        benchmark::DoNotOptimize(io.outputs[0].data());
        benchmark::ClobberMemory();
    }
    const double blockUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
        (double) juce::jmax((benchmark::IterationCount) 1, state.iterations());
    if (workers == 0)
        singleThreadBlockUs = blockUs;
    const double speedUp = singleThreadBlockUs > 0.0 ? singleThreadBlockUs / blockUs : 0.0;
    state.counters["budgetFraction"] = blockUs * 1.0e-6 / (blockSize / sampleRate);
    state.counters["speedUp"] = speedUp;
    state.counters["forkedLevels"] = (double) engine->forkedLevels.load();

    engine->setMultiCore(0);
    for (auto& c : channels)
    {
        for (auto& slot : c->inserts)
            slot = nullptr;
        AudioEngine::removeChannel(*c);
    }
    AudioEngine::setInstance(nullptr);
    engine.reset();
}
} // namespace

BENCHMARK(EngineBlockMultiCore)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(2)
    ->Arg(4)
    ->Arg(7)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK_MAIN();
