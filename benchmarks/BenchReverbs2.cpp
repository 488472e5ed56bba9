// Digital Hall, Halo, Non-Lin Reverb and Vocal Reverb on a stereo 128-sample block at 48 kHz beside an
// LV2 reverb that Debian ships: our nanoseconds per sample (frame), the peer's and their ratio, with our
// worst single block in microseconds. The "reset" cases reset our effect every 64 blocks on the audio
// thread, as the engine does when an insert enters a slot; a reset that cleared long lines would show
// as a worst block far above the average.
#include <benchmark/benchmark.h>

#include "BenchInput.h"
#include "Lv2Peer.h"
#include "effects/time-pitch-colour/DigitalHall.h"
#include "effects/time-pitch-colour/Halo.h"
#include "effects/time-pitch-colour/NonLinReverb.h"
#include "effects/time-pitch-colour/VocalReverb.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <string>

namespace
{
using BenchInput::block;
using BenchInput::Input;
using BenchInput::rate;
using Clock = std::chrono::steady_clock;

constexpr const char* calfReverb = "http://calf.sourceforge.net/plugins/Reverb";

template <typename Effect> void BM_Reverbs2(benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    const bool resetNow = state.range(0) != 0;
    Effect ours;
    ours.prepare(rate, block);
    std::string error;
    auto peer = Lv2Peer::create(calfReverb, rate, block, error);

    Input forUs, forPeer;
    double oursNs = 0.0, peerNs = 0.0, worstNs = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        forUs.next();
        forPeer.next();
        const auto t0 = Clock::now();
        if (resetNow && blocks % 64 == 0)
            ours.reset();
        ours.run(forUs.work.getWritePointer(0), forUs.work.getWritePointer(1), nullptr, nullptr, block);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        if (peer != nullptr)
            peerNs += peer->run(forPeer.work.getWritePointer(0), forPeer.work.getWritePointer(1), block);
        oursNs += ns;
        worstNs = std::max(worstNs, ns);
        ++blocks;
        benchmark::DoNotOptimize(forUs.work.getReadPointer(0));
        benchmark::DoNotOptimize(forPeer.work.getReadPointer(0));
    }
    const double samples = (double) blocks * block;
    if (samples <= 0)
        return;
    state.counters["ours_ns_per_sample"] = oursNs / samples;
    state.counters["worst_block_us"] = worstNs / 1000.0;
    state.counters["block_budget_us"] = block / rate * 1e6;
    if (peer != nullptr)
    {
        state.counters["peer_ns_per_sample"] = peerNs / samples;
        state.counters["peerRatio"] = peerNs > 0 ? oursNs / peerNs : 0.0;
        state.SetLabel(peer->name());
    }
    else
    {
        state.SetLabel("no comparable peer installed: " + error);
    }
}
} // namespace

BENCHMARK(BM_Reverbs2<DigitalHall>)->Arg(0)->Arg(1)->ArgName("reset");
BENCHMARK(BM_Reverbs2<Halo>)->Arg(0)->Arg(1)->ArgName("reset");
BENCHMARK(BM_Reverbs2<NonLinReverb>)->Arg(0)->Arg(1)->ArgName("reset");
BENCHMARK(BM_Reverbs2<VocalReverb>)->Arg(0)->Arg(1)->ArgName("reset");
