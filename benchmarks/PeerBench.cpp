// Each built-in dynamics effect side by side with the closest LV2 plug-in that Debian ships, on the same
// stereo programme at 48 kHz in 128-sample blocks (see PeerSideBySide.h for the counters).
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

#include "PeerSideBySide.h"

#include <utility>
#include <vector>

namespace
{
using namespace PeerSideBySide;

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
