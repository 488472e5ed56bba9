// The Gate, EQ and Compressor on a stereo 128-sample block at 48 kHz, each beside the framework's own
// processor doing the nearest equivalent work, all reported as nanoseconds per sample (frame).
#include <benchmark/benchmark.h>

#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/Gate.h"
#include "platform/CpuFeatures.h"

#include "BenchEqs.h"
#include "BenchInput.h"
#include "JucePeers.h"

#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <cmath>

namespace
{
using BenchInput::block;
using BenchInput::Input;
using BenchInput::PerSampleTimer;
using BenchInput::rate;

void runEffect(benchmark::State& state, InsertEffect& fx,
               BenchInput::Signal signal = BenchInput::Signal::programme)
{
    fx.prepare(rate, block);
    Input in(signal);
    PerSampleTimer timer{state};
    for (auto _ : state)
    {
        in.next();
        fx.run(in.work.getWritePointer(0), in.work.getWritePointer(1), nullptr, nullptr, block);
        benchmark::DoNotOptimize(in.work.getReadPointer(0));
    }
}

void BM_Gate(benchmark::State& state)
{
    auto fx = makeGate();
    fx->setParam(Gate::threshold, -20.0f);
    runEffect(state, *fx, BenchInput::Signal::gateBursts);
}

/** Runs a case in the kernel form its argument names (0 plain, 1 wide) and puts the form back after. */
struct CaseKernelForm
{
    explicit CaseKernelForm(benchmark::State& state) : before(CpuFeatures::wideKernels())
    {
        CpuFeatures::allowWideKernels(state.range(0) != 0);
        if (state.range(0) != 0 && !CpuFeatures::processorHasWideKernels())
            state.SetLabel("no AVX2/FMA here: plain form");
    }
    ~CaseKernelForm() { CpuFeatures::allowWideKernels(before); }
    const bool before;
};

void BM_EqAllBands(benchmark::State& state)
{
    const CaseKernelForm form{state};
    auto fx = BenchEqs::everyBand();
    runEffect(state, *fx);
}

/** The effect on one channel, through `InsertEffect::runMono`, as each channel of the realistic mix runs it.
 */
void runMonoChannel(benchmark::State& state, InsertEffect& fx)
{
    fx.prepare(rate, block);
    Input in;
    PerSampleTimer timer{state};
    for (auto _ : state)
    {
        in.next();
        fx.runMono(in.work.getWritePointer(0), block);
        benchmark::DoNotOptimize(in.work.getReadPointer(0));
    }
}

/** The EQ as each channel of the realistic mix runs it: one channel, high-pass and three bands. */
void BM_EqMonoChannel(benchmark::State& state)
{
    const CaseKernelForm form{state};
    auto fx = BenchEqs::realisticChannel();
    runMonoChannel(state, *fx);
}

void BM_Compressor(benchmark::State& state)
{
    auto fx = makeCompressor();
    runEffect(state, *fx);
}

/** The Compressor as each channel of the realistic mix runs it: one channel, -24 dB, 3:1. */
void BM_CompressorMonoChannel(benchmark::State& state)
{
    const CaseKernelForm form{state};
    auto fx = makeCompressor();
    fx->setParam(Compressor::threshold, -24.0f);
    fx->setParam(Compressor::ratio, 3.0f);
    runMonoChannel(state, *fx);
}

template <typename Processor>
void runJuce(benchmark::State& state, Processor& processor,
             BenchInput::Signal signal = BenchInput::Signal::programme)
{
    processor.prepare({rate, (juce::uint32) block, 2});
    Input in(signal);
    PerSampleTimer timer{state};
    for (auto _ : state)
    {
        in.next();
        juce::dsp::AudioBlock<float> audio(in.work);
        processor.process(juce::dsp::ProcessContextReplacing<float>(audio));
        benchmark::DoNotOptimize(in.work.getReadPointer(0));
    }
}

void BM_JuceNoiseGate(benchmark::State& state)
{
    auto gate = JucePeers::noiseGate();
    runJuce(state, *gate, BenchInput::Signal::gateBursts);
}

void BM_JuceIirEightSections(benchmark::State& state)
{
    JucePeers::EightSections eq;
    runJuce(state, eq);
}

void BM_JuceCompressor(benchmark::State& state)
{
    auto comp = JucePeers::compressor();
    runJuce(state, *comp);
}
} // namespace

BENCHMARK(BM_Gate);
BENCHMARK(BM_JuceNoiseGate);
BENCHMARK(BM_EqAllBands)->ArgName("wide")->Arg(0)->Arg(1);
BENCHMARK(BM_EqMonoChannel)->ArgName("wide")->Arg(0)->Arg(1);
BENCHMARK(BM_JuceIirEightSections);
BENCHMARK(BM_Compressor);
BENCHMARK(BM_CompressorMonoChannel)->ArgName("wide")->Arg(0)->Arg(1);
BENCHMARK(BM_JuceCompressor);
