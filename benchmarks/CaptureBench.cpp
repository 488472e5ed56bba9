// The analysers' capture ring, fed in every block whether or not a display reads it. The EQ feeds it in
// its last pass over the block, with the output gain, and that pass measures the output peaks its run
// would otherwise scan for; so the feed's cost is what the EQ's run costs with the ring beyond the same
// EQ's run without one (which scans): a default EQ on a stereo 128-sample block at 48 kHz,
// both runs measured in turn in the same run. feedShareOfEq is that difference over the EQ's own time
// (the run without the ring). Two earlier forms are kept for comparison, each over the same EQ's own time:
// separateShareOfEq, the feed as a pass of its own after the EQ's last (`pushCapture` of the output), and
// referenceShareOfEq, the earliest feed: one relaxed atomic float store per sample into a ring of its
// own, published once per block.
#include <benchmark/benchmark.h>

#include "effects/dynamics-eq/EqEffect.h"
#include "effects/framework/CaptureRing.h"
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
    auto fed = makeEqEffect();
    fed->prepare(rate, block);
    // The same EQ with its ring taken away: its run is the EQ's own work alone.
    auto bare = makeEqEffect();
    bare->prepare(rate, block);
    bare->capture.reset();
    // A ring fed by a pass of its own.
    auto separate = makeEqEffect();
    separate->prepare(rate, block);
    std::vector<float> left((size_t) block), right((size_t) block);
    for (int i = 0; i < block; ++i)
    {
        left[(size_t) i] = (float) std::sin(0.05 * i);
        right[(size_t) i] = 0.5f * left[(size_t) i];
    }
    ReferenceRing reference;
    double fedSeconds = 0.0, bareSeconds = 0.0, referenceSeconds = 0.0, separateSeconds = 0.0;
    for (auto _ : state)
    {
        const auto referenceStart = Clock::now();
        for (int b = 0; b < blocksPerRound; ++b)
            reference.push(left.data(), right.data(), block);
        benchmark::DoNotOptimize(reference.ring.data());
        const auto bareStart = Clock::now();
        for (int b = 0; b < blocksPerRound; ++b)
            bare->run(left.data(), right.data(), nullptr, nullptr, block);
        const auto fedStart = Clock::now();
        for (int b = 0; b < blocksPerRound; ++b)
            fed->run(left.data(), right.data(), nullptr, nullptr, block);
        const auto end = Clock::now();
        for (int b = 0; b < blocksPerRound; ++b)
            separate->pushCapture(left.data(), right.data(), block);
        separateSeconds += std::chrono::duration<double>(Clock::now() - end).count();
        benchmark::DoNotOptimize(fed->captureWrite.load());
        benchmark::DoNotOptimize(separate->captureWrite.load());
        referenceSeconds += std::chrono::duration<double>(bareStart - referenceStart).count();
        bareSeconds += std::chrono::duration<double>(fedStart - bareStart).count();
        fedSeconds += std::chrono::duration<double>(end - fedStart).count();
        state.SetIterationTime(
            std::max(0.0, std::chrono::duration<double>((end - fedStart) - (fedStart - bareStart)).count()));
    }
    const double samples = (double) state.iterations() * blocksPerRound * block;
    const double feedSeconds = std::max(0.0, fedSeconds - bareSeconds);
    state.counters["feed_ns_per_sample"] = 1.0e9 * feedSeconds / samples;
    state.counters["eq_ns_per_sample"] = 1.0e9 * bareSeconds / samples;
    state.counters["reference_ns_per_sample"] = 1.0e9 * referenceSeconds / samples;
    state.counters["feedShareOfEq"] = bareSeconds > 0.0 ? feedSeconds / bareSeconds : 0.0;
    state.counters["separateShareOfEq"] = bareSeconds > 0.0 ? separateSeconds / bareSeconds : 0.0;
    state.counters["referenceShareOfEq"] = bareSeconds > 0.0 ? referenceSeconds / bareSeconds : 0.0;
    state.SetLabel("feed: the EQ's run with its ring less the same EQ's run without; reference: the "
                   "earliest feed, one relaxed float store per sample");
}
} // namespace

BENCHMARK(CaptureRingFeed)->UseManualTime()->Unit(benchmark::kMicrosecond);
