// One audio block of a typical live mix: 64 mono inputs, each on its own channel into one of 8 buses,
// the buses read by 8 aux channels into one master, at 48 kHz and 128 samples, on the audio thread alone.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <juce_events/juce_events.h>

#include "app/MixSwitches.h"
#include "engine/AudioEngine.h"
#include "engine/IoRouting.h"
#include "tests/support/FakeAudioDevice.h"

namespace
{
constexpr int numInputs = 64;
constexpr int numBuses = 8;
constexpr int blockSize = 128;
constexpr double sampleRate = 48000.0;

void EngineBlock(benchmark::State& state)
{
    juce::MessageManager::getInstance();
    MixSwitches::processing64() = state.range(0) != 0;

    auto engine = std::make_unique<AudioEngine>();
    AudioEngine::setInstance(engine.get());
    FakeAudioDevice device(blockSize, sampleRate, numInputs, 2);
    engine->audioDeviceAboutToStart(&device);

    std::vector<std::unique_ptr<AudioEngine::Channel>> channels;
    auto add = [&](int type, int number, int inputId, int outputId) {
        channels.push_back(std::make_unique<AudioEngine::Channel>());
        auto& c = *channels.back();
        c.type = type;
        c.number = number;
        c.inputId = inputId;
        c.outputId = outputId;
        c.faderGain = 0.7f;
        c.ready = true;
        AudioEngine::addChannel(c);
    };
    for (int i = 1; i <= numInputs; ++i)
        add(0, i, IoRouting::inputMonoId(i), IoRouting::busDestinationId(1 + (i - 1) % numBuses));
    for (int b = 1; b <= numBuses; ++b)
        add(2, b, IoRouting::busSourceId(b), 1);
    add(4, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    engine->updateOrder();

    std::vector<std::vector<float>> inputs(numInputs, std::vector<float>(blockSize));
    juce::Random random(7);
    for (auto& in : inputs)
        for (auto& v : in)
            v = random.nextFloat() * 0.2f - 0.1f;
    std::vector<std::vector<float>> outputs(2, std::vector<float>(blockSize));
    std::vector<const float*> inPtrs;
    std::vector<float*> outPtrs;
    for (auto& in : inputs)
        inPtrs.push_back(in.data());
    for (auto& out : outputs)
        outPtrs.push_back(out.data());
    const juce::AudioIODeviceCallbackContext context{};

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        engine->audioDeviceIOCallbackWithContext(inPtrs.data(), numInputs, outPtrs.data(), 2, blockSize, context);
        benchmark::DoNotOptimize(outputs[0].data());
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

BENCHMARK_MAIN();
