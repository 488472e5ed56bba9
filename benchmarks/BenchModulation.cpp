// The modulation effects and the Test Tone, each beside the closest LV2 plug-in that Debian ships, on
// the same stereo programme at 48 kHz in 128-sample blocks (see SideBySide.h for the counters). The
// "reset" variants reset ours on the audio thread every 64 blocks, as the engine does when an insert
// enters a slot: the worst block shows whether a reset costs more than a block.
#include <benchmark/benchmark.h>

#include "effects/time-pitch-colour/AutoPan.h"
#include "effects/time-pitch-colour/AutoWah.h"
#include "effects/time-pitch-colour/Chorus.h"
#include "effects/time-pitch-colour/DimensionChorus.h"
#include "effects/time-pitch-colour/DjFx.h"
#include "effects/time-pitch-colour/Flanger.h"
#include "effects/time-pitch-colour/Phaser.h"
#include "effects/time-pitch-colour/TestTone.h"
#include "effects/time-pitch-colour/Tremolo.h"

#include "BenchInput.h"
#include "SideBySide.h"

namespace
{
using namespace SideBySide;

/** Our effect alone, reset every 64 blocks, with its worst block. */
template <typename Effect> void BM_ResetEvery64Blocks(benchmark::State& state)
{
    Effect fx;
    fx.prepare(BenchInput::rate, BenchInput::block);
    BenchInput::timeBlocks(state, fx, 64);
}

void BM_ChorusVsPeer(benchmark::State& state)
{
    // The peer's default is four voices; ours runs three, so the peer is set to three.
    sideBySide(state, configured<Chorus>({}), {std::string(calf) + "MultiChorus", {{"voices", 3.0f}}});
}

void BM_WideChorusVsPeer(benchmark::State& state)
{
    // "2+4": two voices; the peer (four by default) is set to two.
    sideBySide(state, configured<DimensionChorus>({{DimensionChorus::mode, 6}}),
               {std::string(calf) + "MultiChorus", {{"voices", 2.0f}}});
}

void BM_PhaserVsPeer(benchmark::State& state)
{
    // Ours runs four stages by default, the peer six: the peer is set to four.
    sideBySide(state, configured<Phaser>({}), {std::string(calf) + "Phaser", {{"stages", 4.0f}}});
}

void BM_FlangerVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<Flanger>({}), {std::string(calf) + "Flanger", {}});
}

void BM_TremoloVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<Tremolo>({{Tremolo::sync, 0}}), {std::string(calf) + "Pulsator", {}});
}

void BM_AutoPanVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<AutoPan>({{AutoPan::sync, 0}}), {std::string(calf) + "Pulsator", {}});
}

void BM_AutoWahVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<AutoWah>({}), {std::string(calf) + "EnvelopeFilter", {}});
}

void BM_TestToneVsPeer(benchmark::State& state)
{
    // The generator Debian ships (x42's test signal) has no audio input for the host to drive, so ours is
    // reported alone.
    sideBySide(state, configured<TestTone>({}), {});
}
void BM_DjFxFilterVsPeer(benchmark::State& state)
{
    // The sweep filter alone (a low-pass near 1 kHz) beside the peer's 12 dB state-variable low-pass.
    sideBySide(state, configured<DjFx>({{DjFx::filter, -55}}),
               {std::string(calf) + "Filter", {{"freq", 1010}, {"mode", 0}}});
}

void BM_DjFxEverythingOn(benchmark::State& state)
{
    // Every effect at once, the heaviest the pads can make it; no peer does all of this.
    sideBySide(state,
               configured<DjFx>({{DjFx::filter, -30},
                                 {DjFx::wobble, 1},
                                 {DjFx::gater, 1},
                                 {DjFx::reverse, 1},
                                 {DjFx::crush, 1},
                                 {DjFx::chorus, 1},
                                 {DjFx::flanger, 1},
                                 {DjFx::delay, 1},
                                 {DjFx::reverb, 1},
                                 {DjFx::phaser, 1}}),
               {});
}
} // namespace

BENCHMARK(BM_ChorusVsPeer);
BENCHMARK(BM_WideChorusVsPeer);
BENCHMARK(BM_PhaserVsPeer);
BENCHMARK(BM_FlangerVsPeer);
BENCHMARK(BM_TremoloVsPeer);
BENCHMARK(BM_AutoPanVsPeer);
BENCHMARK(BM_AutoWahVsPeer);
BENCHMARK(BM_TestToneVsPeer);
BENCHMARK(BM_DjFxFilterVsPeer);
BENCHMARK(BM_DjFxEverythingOn);
BENCHMARK(BM_ResetEvery64Blocks<Chorus>);
BENCHMARK(BM_ResetEvery64Blocks<DjFx>);
BENCHMARK(BM_ResetEvery64Blocks<DimensionChorus>);
BENCHMARK(BM_ResetEvery64Blocks<Flanger>);
