// The colour, EQ and utility effects on a stereo 128-sample block at 48 kHz, each at its defaults,
// reported as nanoseconds per sample (stereo frame). Effects with a 2x stage run at the product's default
// best quality and again at 32-bit quality ("plain"). LV2 peers join once the peer host is on main.
#include <benchmark/benchmark.h>

#include "effects/dynamics-eq/EffectRegistry.h"
#include "engine/MixSwitches.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;
constexpr int sourceBlocks = 64;

/** Music-like material: two detuned tones under a slow swell, with a little noise. */
std::vector<float> material(int channel)
{
    std::vector<float> x((size_t) (block * sourceBlocks));
    unsigned seed = 17u + (unsigned) channel;
    for (size_t i = 0; i < x.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double t = (double) i / rate;
        const double swell = 0.6 + 0.4 * std::sin(2.0 * 3.14159265 * 0.7 * t);
        x[i] = (float) (swell * (0.3 * std::sin(2.0 * 3.14159265 * 110.0 * t) +
                                 0.2 * std::sin(2.0 * 3.14159265 * 1234.0 * t + channel)) +
                        0.01 * ((double) (seed >> 8) / 8388608.0 - 1.0));
    }
    return x;
}

void runType(benchmark::State& state, int typeId, bool bestQuality)
{
    const bool before = MixSwitches::processing64().exchange(bestQuality);
    auto fx = createEffect(typeId);
    if (fx == nullptr)
    {
        state.SkipWithError("effect not available");
        MixSwitches::processing64() = before;
        return;
    }
    fx->prepare(rate, block);
    const auto sourceLeft = material(0), sourceRight = material(1);
    std::vector<float> left(block), right(block);
    int position = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        std::copy_n(sourceLeft.begin() + position, block, left.begin());
        std::copy_n(sourceRight.begin() + position, block, right.begin());
        position = (position + block) % (block * sourceBlocks);
        fx->run(left.data(), right.data(), nullptr, nullptr, block);
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    state.counters["ns_per_sample"] = ns / ((double) state.iterations() * block);
    MixSwitches::processing64() = before;
}
} // namespace

BENCHMARK_CAPTURE(runType, MultiDrive, 114, true);
BENCHMARK_CAPTURE(runType, EQ32_flat, 33, true);
BENCHMARK_CAPTURE(runType, Utility, 49, true);
BENCHMARK_CAPTURE(runType, SampleDelay, 60, true);
BENCHMARK_CAPTURE(runType, PassiveEQ, 57, true);
BENCHMARK_CAPTURE(runType, ConsoleEQ, 72, true);
BENCHMARK_CAPTURE(runType, SubBooster, 68, true);
BENCHMARK_CAPTURE(runType, SubBooster_plain, 68, false);
BENCHMARK_CAPTURE(runType, BassContour, 74, true);
BENCHMARK_CAPTURE(runType, VinylNoise, 45, true);
BENCHMARK_CAPTURE(runType, Bitcrusher, 67, true);
BENCHMARK_CAPTURE(runType, Megaphone, 69, true);
BENCHMARK_CAPTURE(runType, Megaphone_plain, 69, false);
BENCHMARK_CAPTURE(runType, Distortion, 23, true);
BENCHMARK_CAPTURE(runType, Distortion_plain, 23, false);
BENCHMARK_CAPTURE(runType, StudioPreamp, 121, true);
BENCHMARK_CAPTURE(runType, Saturator, 24, true);
BENCHMARK_CAPTURE(runType, Saturator_plain, 24, false);
BENCHMARK_CAPTURE(runType, AnalogWarmer, 25, true);
BENCHMARK_CAPTURE(runType, AnalogWarmer_plain, 25, false);
