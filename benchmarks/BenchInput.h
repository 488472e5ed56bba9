#pragma once

// What every effect benchmark shares: the block, the rate, a programme-like input and the per-sample timer.
#include <benchmark/benchmark.h>

#include "effects/framework/InsertEffect.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace BenchInput
{
constexpr double rate = 48000.0;
constexpr int block = 128;

/** Times the benchmark loop itself and reports nanoseconds per processed sample (stereo frame). */
struct PerSampleTimer
{
    benchmark::State& state;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    ~PerSampleTimer()
    {
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        const double samples = (double) state.iterations() * block;
        state.counters["ns_per_sample"] = samples > 0 ? ns / samples : 0.0;
    }
};

/** What a case runs on. */
enum class Signal
{
    /** A tone that swells above and dips below the dynamics thresholds, with a little noise. */
    programme,
    /** Half a second of tone at -6 dBFS, then half a second at -60 dBFS, over and over: long enough
        above and below -20 dB that every gate opens fully and closes fully (release and hold of a few
        hundred milliseconds included) in each second. */
    gateBursts
};

/** A test signal of the kind asked for, handed out block by block. */
struct Input
{
    juce::AudioBuffer<float> source;
    juce::AudioBuffer<float> work{2, block};
    int position = 0;

    explicit Input(Signal signal = Signal::programme)
        : source(2, signal == Signal::gateBursts ? (int) rate : block * 64)
    {
        juce::Random random(7);
        const int half = (int) rate / 2;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
            {
                double envelope = 0.0;
                if (signal == Signal::gateBursts)
                    envelope = i < half ? 1.0 : 0.002;
                else
                    envelope = 0.5 + 0.5 * std::sin(2.0 * juce::MathConstants<double>::pi * i / 4096.0);
                source.setSample(
                    ch, i,
                    (float) (0.5 * envelope * std::sin(0.06 * i) + 0.001 * (random.nextFloat() - 0.5f)));
            }
    }

    /** Copies the next block into the work buffer. */
    void next()
    {
        for (int ch = 0; ch < 2; ++ch)
            work.copyFrom(ch, 0, source, ch, position, block);
        position = (position + block) % source.getNumSamples();
    }
};

/** Runs the prepared effect on the programme block after block, resetting it on the audio thread every
    `resetEvery` blocks (0: never) as the engine does when an insert enters a slot, and reports ns per
    sample and the worst block against the block's real-time budget: a reset that cleared long lines
    would show as a worst block far above the average. */
inline void timeBlocks(benchmark::State& state, InsertEffect& fx, int resetEvery)
{
    const juce::ScopedNoDenormals noDenormals;
    Input input;
    double worstNs = 0.0, totalNs = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        input.next();
        const auto start = std::chrono::steady_clock::now();
        if (resetEvery > 0 && blocks % resetEvery == 0)
            fx.reset();
        fx.run(input.work.getWritePointer(0), input.work.getWritePointer(1), nullptr, nullptr, block);
        const double ns =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(input.work.getReadPointer(0));
        worstNs = std::max(worstNs, ns);
        totalNs += ns;
        ++blocks;
    }
    state.counters["ns_per_sample"] = blocks > 0 ? totalNs / ((double) blocks * block) : 0.0;
    state.counters["worst_block_us"] = worstNs / 1000.0;
    state.counters["block_budget_us"] = block / rate * 1e6;
}
} // namespace BenchInput
