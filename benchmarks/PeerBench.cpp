// Each built-in dynamics effect side by side with the closest LV2 plug-in that Debian ships, on the same
// stereo programme at 48 kHz in 128-sample blocks, both timed in the same loop. Counters: ours and the
// peer in ns per sample, and peerRatio = ours / peer (below 1: ours is faster). The label names the peer.
#include <benchmark/benchmark.h>

#include "engine/MixSwitches.h"
#include "effects/dynamics-eq/BusComp.h"
#include "effects/dynamics-eq/Compander.h"
#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/DeEsser.h"
#include "effects/dynamics-eq/Ducking.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "effects/dynamics-eq/Expander.h"
#include "effects/dynamics-eq/Gate.h"
#include "effects/dynamics-eq/Limiter.h"
#include "effects/dynamics-eq/MultibandComp.h"
#include "effects/dynamics-eq/SibilanceControl.h"
#include "effects/dynamics-eq/VoiceDenoise.h"
#include "effects/framework/EqSectionDesign.h"

#include "BenchInput.h"
#include "Lv2Peer.h"

#include <chrono>
#include <utility>
#include <vector>

namespace
{
using BenchInput::block;
using BenchInput::Input;
using BenchInput::rate;
using Clock = std::chrono::steady_clock;

constexpr const char* lsp = "http://lsp-plug.in/plugins/lv2/";
constexpr const char* calf = "http://calf.sourceforge.net/plugins/";

struct Peer
{
    std::string uri;
    std::vector<std::pair<const char*, float>> controls;
};

void sideBySide(benchmark::State& state, std::unique_ptr<InsertEffect> ours, const Peer& peerSpec)
{
    ours->prepare(rate, block);
    std::string error;
    auto peer = peerSpec.uri.empty() ? nullptr : Lv2Peer::create(peerSpec.uri, rate, block, error);
    if (peer != nullptr)
        for (const auto& [symbol, value] : peerSpec.controls)
            if (!peer->setControl(symbol, value))
                error = std::string("no control ") + symbol;
    if (!error.empty())
    {
        state.SkipWithError(error.c_str());
        return;
    }

    Input forUs, forPeer;
    double oursNs = 0.0, peerNs = 0.0;
    for (auto _ : state)
    {
        forUs.next();
        forPeer.next();
        const auto t0 = Clock::now();
        ours->run(forUs.work.getWritePointer(0), forUs.work.getWritePointer(1), nullptr, nullptr, block);
        const auto t1 = Clock::now();
        if (peer != nullptr)
            peer->run(forPeer.work.getWritePointer(0), forPeer.work.getWritePointer(1), block);
        const auto t2 = Clock::now();
        oursNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        peerNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        benchmark::DoNotOptimize(forUs.work.getReadPointer(0));
        benchmark::DoNotOptimize(forPeer.work.getReadPointer(0));
    }
    const double samples = (double) state.iterations() * block;
    if (samples <= 0)
        return;
    state.counters["ours_ns_per_sample"] = oursNs / samples;
    if (peer != nullptr)
    {
        state.counters["peer_ns_per_sample"] = peerNs / samples;
        state.counters["peerRatio"] = peerNs > 0 ? oursNs / peerNs : 0.0;
        state.SetLabel(peer->name());
    }
    else
    {
        state.SetLabel("no comparable peer installed");
    }
}

template <typename Effect>
std::unique_ptr<InsertEffect> configured(std::initializer_list<std::pair<int, float>> settings)
{
    auto fx = makeEffect<Effect>();
    for (auto [index, value] : settings)
        fx->setParam(index, value);
    return fx;
}

void BM_LimiterVsPeer(benchmark::State& state)
{
    // Best quality on: ours detects inter-sample peaks, so the peer's true-peak mode is on too.
    MixSwitches::processing64() = true;
    sideBySide(state, configured<Limiter>({}),
               {"http://gareus.org/oss/lv2/dpl#stereo",
                {{"threshold", -0.3f}, {"release", 0.1f}, {"truepeak", 1.0f}}});
}

void BM_ExpanderVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<Expander>({}), {std::string(lsp) + "expander_stereo", {}});
}

void BM_DeEsserVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<DeEsser>({}), {std::string(calf) + "Deesser", {}});
}

void BM_SibilanceControlVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<SibilanceControl>({}), {std::string(calf) + "Deesser", {}});
}

void BM_CompanderVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<Compander>({{Compander::compRatio, 3.0f}}),
               {std::string(lsp) + "dyna_processor_stereo", {}});
}

void BM_BusCompVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<BusComp>({{BusComp::threshold, -10.0f}, {BusComp::analog, 1.0f}}),
               {std::string(calf) + "Compressor", {}});
}

void BM_DuckingVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<Ducking>({}), {std::string(calf) + "SidechainCompressor", {}});
}

void BM_VoiceDenoiseVsPeer(benchmark::State& state)
{
    // None of the peer packages has a spectral denoiser: ours is reported alone.
    sideBySide(state, configured<VoiceDenoise>({}), {});
}

void BM_MultibandCompVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<MultibandComp>({}), {std::string(calf) + "MultibandCompressor", {}});
}

void BM_GateVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<Gate>({{Gate::threshold, -20.0f}}), {std::string(calf) + "Gate", {}});
}

void BM_CompressorVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<Compressor>({}), {std::string(calf) + "Compressor", {}});
}

void BM_EqVsPeer(benchmark::State& state)
{
    auto fx = makeEqEffect();
    const float gains[6] = {4.0f, -3.0f, 6.0f, -2.0f, 3.0f, -4.0f};
    for (int b = 0; b < 6; ++b)
        fx->setParam(EqLayout::bandBase[b] + 2, gains[b]);
    fx->setParam(0, 1.0f);
    fx->setParam(3, 1.0f);
    // The peer with every section in use too: high- and low-pass, two shelves and four bells.
    sideBySide(state, std::move(fx),
               {"http://gareus.org/oss/lv2/fil4#stereo",
                {{"HighPass", 1},
                 {"LowPass", 1},
                 {"LSsec", 1},
                 {"HSsec", 1},
                 {"sec1", 1},
                 {"sec2", 1},
                 {"sec3", 1},
                 {"sec4", 1},
                 {"gain1", 6},
                 {"gain2", -3},
                 {"gain3", 3},
                 {"gain4", -2},
                 {"LSgain", 4},
                 {"HSgain", -4}}});
}
} // namespace

BENCHMARK(BM_LimiterVsPeer);
BENCHMARK(BM_ExpanderVsPeer);
BENCHMARK(BM_DeEsserVsPeer);
BENCHMARK(BM_SibilanceControlVsPeer);
BENCHMARK(BM_CompanderVsPeer);
BENCHMARK(BM_BusCompVsPeer);
BENCHMARK(BM_DuckingVsPeer);
BENCHMARK(BM_VoiceDenoiseVsPeer);
BENCHMARK(BM_MultibandCompVsPeer);
BENCHMARK(BM_GateVsPeer);
BENCHMARK(BM_CompressorVsPeer);
BENCHMARK(BM_EqVsPeer);
