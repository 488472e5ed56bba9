// The colour, EQ and utility effects on a stereo 128-sample block at 48 kHz, each at its defaults,
// reported as nanoseconds per sample (stereo frame). Effects with a 2x stage run at the product's default
// best quality and again at 32-bit quality ("plain"). The "VsPeer" cases time each at best quality side by
// side with the closest LV2 plug-in Debian ships (SideBySide.h).
#include <benchmark/benchmark.h>

#include "effects/dynamics-eq/BassContour.h"
#include "effects/dynamics-eq/ConsoleEq.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/dynamics-eq/Eq32Effect.h"
#include "effects/dynamics-eq/PassiveEq.h"
#include "effects/dynamics-eq/SampleDelay.h"
#include "effects/dynamics-eq/SubBooster.h"
#include "effects/dynamics-eq/Utility.h"
#include "effects/dynamics-eq/VinylNoise.h"
#include "effects/time-pitch-colour/AnalogWarmer.h"
#include "effects/time-pitch-colour/Bitcrusher.h"
#include "effects/time-pitch-colour/Distortion.h"
#include "effects/time-pitch-colour/Megaphone.h"
#include "effects/time-pitch-colour/MultiDrive.h"
#include "effects/time-pitch-colour/Saturator.h"
#include "effects/time-pitch-colour/StudioPreamp.h"
#include "effects/framework/EffectSwitches.h"

#include "SideBySide.h"

#include <chrono>
#include <cmath>
#include <string>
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
    auto fx = createEffect(typeId);
    if (fx == nullptr)
    {
        state.SkipWithError("effect not available");
        return;
    }
    EffectSwitches switches;
    switches.processing64 = bestQuality;
    fx->followSwitches(&switches);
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
}

using SideBySide::at;
using SideBySide::calf;
using SideBySide::configured;
using SideBySide::lsp;
using SideBySide::Peer;
using SideBySide::x42;

template <typename Effect>
void versus(benchmark::State& state, std::initializer_list<std::pair<int, float>> ours, const Peer& peer)
{
    SideBySide::sideBySide(state, configured<Effect>(ours), peer);
}

// Four bands split where ours splits, each driven.
void BM_MultiDriveVsPeer(benchmark::State& state)
{
    versus<MultiDrive>(state, {},
                       {at(calf, "MultibandEnhancer"),
                        {{"freq0", 150},
                         {"freq1", 900},
                         {"freq2", 5000},
                         {"drive0", 5},
                         {"drive1", 5},
                         {"drive2", 5},
                         {"drive3", 5}},
                        "ours drives each band four times oversampled"});
}

// Every band in use on both, alternating 3 dB up and down; the peer's analyser off, as ours analyses
// nothing on the audio thread.
void BM_Eq32VsPeer(benchmark::State& state)
{
    auto ours = makeEffect<Eq32Effect>();
    Peer peer{at(lsp, "graph_equalizer_x32_stereo"), {{"fft", 0}}};
    static const std::vector<std::string> symbols = []
    {
        std::vector<std::string> names;
        for (int b = 0; b < Eq32Effect::numBands; ++b)
            names.push_back("g_" + std::to_string(b));
        return names;
    }();
    for (int b = 0; b < Eq32Effect::numBands; ++b)
    {
        const float gainDb = b % 2 == 0 ? 3.0f : -3.0f;
        ours->setParam(Eq32Effect::firstBand + b, gainDb);
        peer.controls.emplace_back(symbols[(size_t) b].c_str(), std::pow(10.0f, gainDb / 20.0f));
    }
    SideBySide::sideBySide(state, std::move(ours), peer);
}

void BM_UtilityVsPeer(benchmark::State& state)
{
    versus<Utility>(state, {{Utility::gain, -3.0f}, {Utility::pan, 0.3f}},
                    {at(x42, "balance"), {{"trim", -3}, {"balance", 0.3f}}});
}

void BM_SampleDelayVsPeer(benchmark::State& state)
{
    versus<SampleDelay>(state, {{SampleDelay::samples, 480.0f}},
                        {at(lsp, "comp_delay_stereo"), {{"mode", 0}, {"samp", 480}}});
}

// A low shelf boost, a high bell boost and a high shelf cut, as the passive curve makes them.
void BM_PassiveEqVsPeer(benchmark::State& state)
{
    versus<PassiveEq>(
        state, {{PassiveEq::lowBoost, 5.0f}, {PassiveEq::highBoost, 4.0f}, {PassiveEq::highAtten, 3.0f}},
        {at(x42, "fil4#stereo"),
         {{"LSfreq", 60},
          {"LSgain", 6},
          {"sec1", 0},
          {"sec2", 0},
          {"freq4", 8000},
          {"gain4", 5},
          {"sec3", 0},
          {"HSfreq", 10000},
          {"HSgain", -4}}});
}

// High pass, low shelf, one mid bell and a high shelf.
void BM_ConsoleEqVsPeer(benchmark::State& state)
{
    versus<ConsoleEq>(state,
                      {{ConsoleEq::highPass, 2.0f},
                       {ConsoleEq::low, 4.0f},
                       {ConsoleEq::mid, -3.0f},
                       {ConsoleEq::high, 3.0f}},
                      {at(calf, "Equalizer5Band"),
                       {{"ls_active", 1},
                        {"ls_level", 1.58f},
                        {"ls_freq", 60},
                        {"p2_active", 1},
                        {"p2_level", 0.71f},
                        {"p2_freq", 1600},
                        {"hs_active", 1},
                        {"hs_level", 1.41f},
                        {"hs_freq", 12000}}});
}

// The peer adds harmonics above the bass rather than an octave below it: the nearest bass generator.
void BM_SubBoosterVsPeer(benchmark::State& state)
{
    versus<SubBooster>(state, {}, {at(calf, "BassEnhancer"), {{"freq", 120}}});
}

void BM_BassContourVsPeer(benchmark::State& state)
{
    versus<BassContour>(state, {}, {at(calf, "BassEnhancer"), {}});
}

// Surface noise with every one of the peer's noise sources on.
void BM_VinylNoiseVsPeer(benchmark::State& state)
{
    versus<VinylNoise>(state, {},
                       {at(calf, "Vinyl"),
                        {{"aging", 0.5f},
                         {"active0", 1},
                         {"active1", 1},
                         {"active2", 1},
                         {"active3", 1},
                         {"active4", 1},
                         {"active5", 1},
                         {"active6", 1}}});
}

void BM_BitcrusherVsPeer(benchmark::State& state)
{
    versus<Bitcrusher>(state, {}, {at(calf, "Crusher"), {{"bits", 8}, {"samples", 4}}});
}

// No megaphone among the peers: the nearest is a saturator with its input band-limited to the horn's.
// Ours at its defaults: Mono on, so one chain serves both sides.
void BM_MegaphoneVsPeer(benchmark::State& state)
{
    versus<Megaphone>(state, {},
                      {at(calf, "Saturator"),
                       {{"pre", 1}, {"hp_pre_freq", 450}, {"lp_pre_freq", 3200}},
                       "ours runs one chain for both sides (Mono on) and anti-aliases its tanh"});
}

// The same work on both sides: ours in stereo (Mono off), the peer with its band-pass after the
// saturator and its peak at the horn's frequency and level on too, as ours filters before and after it.
void BM_MegaphoneStereoVsPeer(benchmark::State& state)
{
    versus<Megaphone>(state, {{Megaphone::mono, 0.0f}},
                      {at(calf, "Saturator"),
                       {{"pre", 1},
                        {"hp_pre_freq", 450},
                        {"lp_pre_freq", 3200},
                        {"post", 1},
                        {"hp_post_freq", 450},
                        {"lp_post_freq", 3200},
                        {"p_freq", 1400},
                        {"p_level", 2},
                        {"p_q", 2}},
                       "ours anti-aliases its tanh by its antiderivative, in double precision"});
}

void BM_DistortionVsPeer(benchmark::State& state)
{
    versus<Distortion>(state, {},
                       {at(calf, "Saturator"),
                        {{"drive", 8}},
                        "ours anti-aliases its tanh by its antiderivative, in double precision"});
}

// No preamp model among the peers: the nearest is a tube-style saturator with its tone stage on.
void BM_StudioPreampVsPeer(benchmark::State& state)
{
    versus<StudioPreamp>(state, {},
                         {at(calf, "Saturator"),
                          {{"post", 1}},
                          "ours runs its stage four times oversampled in double precision"});
}

void BM_SaturatorVsPeer(benchmark::State& state)
{
    versus<Saturator>(
        state, {},
        {at(calf, "Saturator"), {}, "ours anti-aliases its tanh by its antiderivative, in double precision"});
}

void BM_AnalogWarmerVsPeer(benchmark::State& state)
{
    versus<AnalogWarmer>(state, {}, {at(calf, "TapeSimulator"), {}});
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

BENCHMARK(BM_MultiDriveVsPeer);
BENCHMARK(BM_Eq32VsPeer);
BENCHMARK(BM_UtilityVsPeer);
BENCHMARK(BM_SampleDelayVsPeer);
BENCHMARK(BM_PassiveEqVsPeer);
BENCHMARK(BM_ConsoleEqVsPeer);
BENCHMARK(BM_SubBoosterVsPeer);
BENCHMARK(BM_BassContourVsPeer);
BENCHMARK(BM_VinylNoiseVsPeer);
BENCHMARK(BM_BitcrusherVsPeer);
BENCHMARK(BM_MegaphoneVsPeer);
BENCHMARK(BM_MegaphoneStereoVsPeer);
BENCHMARK(BM_DistortionVsPeer);
BENCHMARK(BM_StudioPreampVsPeer);
BENCHMARK(BM_SaturatorVsPeer);
BENCHMARK(BM_AnalogWarmerVsPeer);
