// Each built-in dynamics effect side by side with the closest LV2 plug-in that Debian ships, and the Gate,
// Compressor and EQ beside every peer of their kind, juce::dsp's too (how they are timed and reported:
// SideBySide.h).
#include <benchmark/benchmark.h>

#include "effects/dynamics-eq/BusComp.h"
#include "effects/dynamics-eq/Compander.h"
#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/DeEsser.h"
#include "effects/dynamics-eq/Ducking.h"
#include "effects/dynamics-eq/Expander.h"
#include "effects/dynamics-eq/Gate.h"
#include "effects/dynamics-eq/Limiter.h"
#include "effects/dynamics-eq/MultibandComp.h"
#include "effects/dynamics-eq/SibilanceControl.h"
#include "effects/dynamics-eq/VoiceDenoise.h"

#include "BenchEqs.h"
#include "JucePeers.h"
#include "SideBySide.h"

#include <utility>

namespace
{
using SideBySide::calf;
using SideBySide::configured;
using SideBySide::lsp;
using SideBySide::Peer;
using SideBySide::sideBySide;
using SideBySide::sideBySideAll;
using SideBySide::x42;

void BM_LimiterVsPeer(benchmark::State& state)
{
    // Best quality on, as for an effect that follows no session's switches: ours detects inter-sample
    // peaks, so the peer's true-peak mode is on too.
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
    sideBySideAll(state, configured<Gate>({{Gate::threshold, -20.0f}}),
                  {{std::string(calf) + "Gate", {{"threshold", 0.1f}}},
                   {std::string(lsp) + "gate_stereo", {{"gt", 0.1f}}}},
                  {{"juce::dsp::NoiseGate", JucePeers::asPeer(std::shared_ptr(JucePeers::noiseGate()))}},
                  BenchInput::Signal::gateBursts);
}

void BM_CompressorVsPeer(benchmark::State& state)
{
    // Ours at its defaults: -18 dB, 4:1, 10 ms attack, 120 ms release; the peers set alike.
    sideBySideAll(state, configured<Compressor>({}),
                  {{std::string(calf) + "Compressor", {{"threshold", 0.125f}, {"ratio", 4.0f}}},
                   {std::string(lsp) + "compressor_stereo",
                    {{"al", 0.125f}, {"cr", 4.0f}, {"at", 10.0f}, {"rt", 120.0f}}},
                   // darc's ratio is the share of the level above the threshold taken off (0..1):
                   // 4:1 keeps a quarter of it.
                   {std::string(x42) + "darc#stereo", {{"threshold", -18.0f}, {"Ratio", 0.75f}}}},
                  {{"juce::dsp::Compressor", JucePeers::asPeer(std::shared_ptr(JucePeers::compressor()))}});
}

void BM_EqVsPeer(benchmark::State& state)
{
    auto fx = BenchEqs::everyBand();
    // Every peer with eight sections in use too: high- and low-pass, two shelves and four bells.
    const Peer fil4{std::string(x42) + "fil4#stereo",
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
                     {"HSgain", -4}}};
    Peer lspEq{std::string(lsp) + "para_equalizer_x16_stereo", {}};
    // Filter types: 2 high-pass, 5 low shelf, 1 bell, 3 high shelf, 4 low-pass; gains are linear.
    const float types[8] = {2, 5, 1, 1, 1, 1, 3, 4};
    const float freqs[8] = {30, 80, 250, 800, 2500, 6000, 12000, 16000};
    const float linear[8] = {1, 1.58f, 0.71f, 2.0f, 0.79f, 1.41f, 0.63f, 1};
    static const char* names[3][8] = {{"ft_0", "ft_1", "ft_2", "ft_3", "ft_4", "ft_5", "ft_6", "ft_7"},
                                      {"f_0", "f_1", "f_2", "f_3", "f_4", "f_5", "f_6", "f_7"},
                                      {"g_0", "g_1", "g_2", "g_3", "g_4", "g_5", "g_6", "g_7"}};
    for (int i = 0; i < 8; ++i)
    {
        lspEq.controls.push_back({names[0][i], types[i]});
        lspEq.controls.push_back({names[1][i], freqs[i]});
        lspEq.controls.push_back({names[2][i], linear[i]});
    }
    const Peer calfEq{std::string(calf) + "Equalizer8Band",
                      {{"hp_active", 1},
                       {"lp_active", 1},
                       {"ls_active", 1},
                       {"hs_active", 1},
                       {"p1_active", 1},
                       {"p2_active", 1},
                       {"p3_active", 1},
                       {"p4_active", 1},
                       {"ls_level", 1.58f},
                       {"hs_level", 0.63f},
                       {"p1_level", 0.71f},
                       {"p2_level", 2.0f},
                       {"p3_level", 0.79f},
                       {"p4_level", 1.41f}}};
    sideBySideAll(state, std::move(fx), {fil4, lspEq, calfEq},
                  {{"juce::dsp IIR x8", JucePeers::asPeer(std::make_shared<JucePeers::EightSections>())}});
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
