// The true-peak history of the Meter and Meter Suite on a stereo 128-sample block at 48 kHz beside the
// true peak of libebur128 (its four-times oversampled peak, which Debian ships), both timed in the same
// loop on the same programme: ours and the peer in ns per sample (frame) and peerRatio = ours / peer.
// libebur128 cannot measure a peak without running its loudness filter too, so a second meter that only
// runs that filter is timed beside it: peer_filter_ns_per_sample is its cost, and peakOnlyRatio = ours /
// (peer - filter) compares the true peak alone.
#include <benchmark/benchmark.h>

#include "BenchInput.h"
#include "effects/framework/TruePeakHistory.h"

#include <ebur128.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace
{
using BenchInput::block;
using BenchInput::Input;
using BenchInput::rate;
using Clock = std::chrono::steady_clock;

void BM_TruePeakVsLibebur128(benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    TruePeakHistory history[2];
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> peer(
        ebur128_init(2, (unsigned long) rate, EBUR128_MODE_TRUE_PEAK),
        [](ebur128_state* s) { ebur128_destroy(&s); });
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> filterOnly(
        ebur128_init(2, (unsigned long) rate, EBUR128_MODE_M), [](ebur128_state* s) { ebur128_destroy(&s); });
    if (peer == nullptr || filterOnly == nullptr)
    {
        state.SkipWithError("libebur128 did not start");
        return;
    }
    Input input;
    float interleaved[2 * block];
    double oursNs = 0.0, peerNs = 0.0, filterNs = 0.0, ourPeak = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        input.next();
        const float* l = input.work.getReadPointer(0);
        const float* r = input.work.getReadPointer(1);
        for (int i = 0; i < block; ++i)
        {
            interleaved[2 * i] = l[i];
            interleaved[2 * i + 1] = r[i];
        }
        const auto t0 = Clock::now();
        float peak = 0.0f;
        for (int i = 0; i < block; ++i)
            peak = std::max({peak, history[0].push(l[i]), history[1].push(r[i])});
        const auto t1 = Clock::now();
        ebur128_add_frames_float(peer.get(), interleaved, (size_t) block);
        const auto t2 = Clock::now();
        ebur128_add_frames_float(filterOnly.get(), interleaved, (size_t) block);
        const auto t3 = Clock::now();
        filterNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        peerNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ourPeak = std::max(ourPeak, (double) peak);
        benchmark::DoNotOptimize(peak);
        ++blocks;
    }
    const double samples = (double) blocks * block;
    if (samples <= 0)
        return;
    double peerPeak = 0.0, right = 0.0;
    ebur128_true_peak(peer.get(), 0, &peerPeak);
    ebur128_true_peak(peer.get(), 1, &right);
    state.counters["ours_ns_per_sample"] = oursNs / samples;
    state.counters["peer_ns_per_sample"] = peerNs / samples;
    state.counters["peerRatio"] = peerNs > 0 ? oursNs / peerNs : 0.0;
    state.counters["peer_filter_ns_per_sample"] = filterNs / samples;
    state.counters["peakOnlyRatio"] = peerNs > filterNs ? oursNs / (peerNs - filterNs) : 0.0;
    state.counters["ours_peak"] = ourPeak;
    state.counters["peer_peak"] = std::max(peerPeak, right);
    state.SetLabel("libebur128 true peak, which runs its loudness filter too (peakOnlyRatio without it)");
}
} // namespace

BENCHMARK(BM_TruePeakVsLibebur128);
