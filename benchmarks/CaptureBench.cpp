// The analysers' capture ring, fed in every block whether or not a display reads it: the feed of one
// stereo 128-sample block at 48 kHz beside a whole default EQ's run of the same block (which feeds its
// ring too). feedShareOfEq is the feed's time over the EQ's, both measured in the same run.
#include <benchmark/benchmark.h>

#include "effects/dynamics-eq/EqEffect.h"
#include "effects/framework/InsertEffect.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;
// An odd count of blocks, so the feed meets the ring's end at every position in turn.
constexpr int blocksPerRound = 101;

using Clock = std::chrono::steady_clock;

void CaptureRingFeed(benchmark::State& state)
{
    auto eq = makeEqEffect();
    eq->prepare(rate, block);
    std::vector<float> left((size_t) block), right((size_t) block);
    for (int i = 0; i < block; ++i)
    {
        left[(size_t) i] = (float) std::sin(0.05 * i);
        right[(size_t) i] = 0.5f * left[(size_t) i];
    }
    double feedSeconds = 0.0, eqSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int b = 0; b < blocksPerRound; ++b)
            eq->pushCapture(left.data(), right.data(), block);
        const auto fed = Clock::now();
        for (int b = 0; b < blocksPerRound; ++b)
            eq->run(left.data(), right.data(), nullptr, nullptr, block);
        const auto ran = Clock::now();
        benchmark::DoNotOptimize(eq->capture.data());
        feedSeconds += std::chrono::duration<double>(fed - start).count();
        eqSeconds += std::chrono::duration<double>(ran - fed).count();
        state.SetIterationTime(std::chrono::duration<double>(fed - start).count());
    }
    const double samples = (double) state.iterations() * blocksPerRound * block;
    state.counters["feed_ns_per_sample"] = 1.0e9 * feedSeconds / samples;
    state.counters["eq_ns_per_sample"] = 1.0e9 * eqSeconds / samples;
    state.counters["feedShareOfEq"] = eqSeconds > 0.0 ? feedSeconds / eqSeconds : 0.0;
}
} // namespace

BENCHMARK(CaptureRingFeed)->UseManualTime()->Unit(benchmark::kMicrosecond);
