// The metering and cleanup effects on a stereo 128-sample block at 48 kHz, reported as nanoseconds per
// sample (frame). Peer plug-ins are not compared here yet.
#include <benchmark/benchmark.h>

#include "effects/dynamics-eq/FeedbackKiller.h"
#include "effects/dynamics-eq/HumRemover.h"
#include "effects/dynamics-eq/LoudnessTarget.h"
#include "effects/time-pitch-colour/Meter.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "effects/time-pitch-colour/Spectrum.h"
#include "effects/time-pitch-colour/TempoDetect.h"
#include "effects/time-pitch-colour/VuMeter.h"

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 128;

/** Programme-like input: a kick-like pulse every half second over a tone with a little noise, with a
    50 Hz hum, so every effect has something to find. */
struct Input
{
    std::vector<float> left = std::vector<float>(block * 750), right = left;
    std::vector<float> workLeft = std::vector<float>(block), workRight = workLeft;
    int position = 0;

    Input()
    {
        uint32_t x = 1;
        for (size_t i = 0; i < left.size(); ++i)
        {
            x = x * 1664525u + 1013904223u;
            const double t = (double) i / rate;
            const double pulse = std::exp(-std::fmod(t, 0.5) / 0.05) * std::sin(2.0 * 3.14159265 * 60.0 * t);
            const double v = 0.3 * pulse + 0.1 * std::sin(2.0 * 3.14159265 * 440.0 * t) +
                             0.02 * std::sin(2.0 * 3.14159265 * 50.0 * t) +
                             0.01 * ((double) (x >> 8) / 8388608.0 - 1.0);
            left[i] = (float) v;
            right[i] = (float) (0.9 * v);
        }
    }

    void next()
    {
        std::copy_n(left.begin() + position, block, workLeft.begin());
        std::copy_n(right.begin() + position, block, workRight.begin());
        position = (position + block) % (int) left.size();
    }
};

template <typename Effect> void runEffect(benchmark::State& state)
{
    Effect fx;
    fx.prepare(rate, block);
    Input in;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        in.next();
        fx.run(in.workLeft.data(), in.workRight.data(), nullptr, nullptr, block);
        benchmark::DoNotOptimize(in.workLeft.data());
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double samples = (double) state.iterations() * block;
    state.counters["ns_per_sample"] = samples > 0 ? ns / samples : 0.0;
}
} // namespace

BENCHMARK(runEffect<MeterSuite>)->Name("BM_MeterSuite");
BENCHMARK(runEffect<Meter>)->Name("BM_Meter");
BENCHMARK(runEffect<VuMeter>)->Name("BM_VuMeter");
BENCHMARK(runEffect<Spectrum>)->Name("BM_Spectrum");
BENCHMARK(runEffect<TempoDetect>)->Name("BM_TempoDetector");
BENCHMARK(runEffect<LoudnessTarget>)->Name("BM_LoudnessTarget");
BENCHMARK(runEffect<FeedbackKiller>)->Name("BM_FeedbackKiller");
BENCHMARK(runEffect<HumRemover>)->Name("BM_HumRemover");
