// The analysers' capture ring, fed in every block whether or not a display reads it: the feed of one
// stereo 128-sample block at 48 kHz beside a whole default EQ's run of the same block (which feeds its
// ring too). feedShareOfEq is the feed's time over the EQ's, both measured in the same run;
// referenceShareOfEq is the same for the reference form, the earlier feed kept here for comparison: one
// relaxed atomic float store per sample into a ring of its own, published once per block.
#include <benchmark/benchmark.h>

#include "effects/dynamics-eq/EqEffect.h"
#include "effects/framework/InsertEffect.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;
// An odd count of blocks, so the feed meets the ring's end at every position in turn.
constexpr int blocksPerRound = 101;

using Clock = std::chrono::steady_clock;

/** The reference form: the mono mix stored one sample at a time, a relaxed atomic store each, which the
    compiler does not vectorise. */
struct ReferenceRing
{
    std::vector<float> ring = std::vector<float>((size_t) InsertEffect::captureLength);
    std::atomic<std::uint32_t> write{0};

    void push(const float* left, const float* right, int numSamples)
    {
        constexpr int length = InsertEffect::captureLength;
        const std::uint32_t start = write.load(std::memory_order_relaxed);
        const int skipped = std::max(0, numSamples - length);
        int at = (int) ((start + (std::uint32_t) skipped) & (std::uint32_t)(length - 1));
        for (int done = skipped; done < numSamples;)
        {
            const int run = std::min(numSamples - done, length - at);
            for (int i = 0; i < run; ++i)
                std::atomic_ref<float>(ring[(size_t) (at + i)])
                    .store((left[done + i] + right[done + i]) * 0.5f, std::memory_order_relaxed);
            done += run;
            at = (at + run) & (length - 1);
        }
        write.store(start + (std::uint32_t) numSamples, std::memory_order_release);
    }
};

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
    ReferenceRing reference;
    double feedSeconds = 0.0, eqSeconds = 0.0, referenceSeconds = 0.0;
    for (auto _ : state)
    {
        const auto referenceStart = Clock::now();
        for (int b = 0; b < blocksPerRound; ++b)
            reference.push(left.data(), right.data(), block);
        benchmark::DoNotOptimize(reference.ring.data());
        const auto start = Clock::now();
        referenceSeconds += std::chrono::duration<double>(start - referenceStart).count();
        for (int b = 0; b < blocksPerRound; ++b)
            eq->pushCapture(left.data(), right.data(), block);
        const auto fed = Clock::now();
        for (int b = 0; b < blocksPerRound; ++b)
            eq->run(left.data(), right.data(), nullptr, nullptr, block);
        const auto ran = Clock::now();
        benchmark::DoNotOptimize(eq->captureWrite.load());
        feedSeconds += std::chrono::duration<double>(fed - start).count();
        eqSeconds += std::chrono::duration<double>(ran - fed).count();
        state.SetIterationTime(std::chrono::duration<double>(fed - start).count());
    }
    const double samples = (double) state.iterations() * blocksPerRound * block;
    state.counters["feed_ns_per_sample"] = 1.0e9 * feedSeconds / samples;
    state.counters["eq_ns_per_sample"] = 1.0e9 * eqSeconds / samples;
    state.counters["reference_ns_per_sample"] = 1.0e9 * referenceSeconds / samples;
    state.counters["feedShareOfEq"] = eqSeconds > 0.0 ? feedSeconds / eqSeconds : 0.0;
    state.counters["referenceShareOfEq"] = eqSeconds > 0.0 ? referenceSeconds / eqSeconds : 0.0;
    state.SetLabel("reference: the earlier feed, one relaxed float store per sample");
}
} // namespace

BENCHMARK(CaptureRingFeed)->UseManualTime()->Unit(benchmark::kMicrosecond);
