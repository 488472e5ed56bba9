// The reverbs and the delay on a stereo 128-sample block at 48 kHz, in nanoseconds per sample (frame),
// with the worst single block in microseconds. The "reset" cases reset the effect on the audio thread
// every 64 blocks, as the engine does when an insert enters a slot, so a reset that cleared long lines
// would show as a worst block far above the average.
#include <benchmark/benchmark.h>

#include "effects/time-pitch-colour/Delay.h"
#include "effects/time-pitch-colour/GateReverb.h"
#include "effects/time-pitch-colour/PlateReverb.h"
#include "effects/time-pitch-colour/ReverbEffect.h"
#include "engine/BeatClock.h"

#include "BenchInput.h"

namespace
{
using BenchInput::block;
using BenchInput::rate;

void runEffect(benchmark::State& state, InsertEffect& fx, bool resetNow)
{
    BenchInput::timeBlocks(state, fx, resetNow ? 64 : 0);
}

template <typename Effect> void BM_Effect(benchmark::State& state)
{
    Effect fx;
    fx.prepare(rate, block);
    runEffect(state, fx, state.range(0) != 0);
}

void BM_DelayThreeMinuteLine(benchmark::State& state)
{
    const float tempoBefore = BeatClock::bpm().load();
    BeatClock::bpm() = 20.0f;
    Delay fx;
    fx.setParam(Delay::base, 1);
    fx.setParam(Delay::note, 21); // 64/1 at 20 BPM: the full three minutes
    fx.prepare(rate, block);
    runEffect(state, fx, state.range(0) != 0);
    BeatClock::bpm() = tempoBefore;
}
} // namespace

BENCHMARK(BM_Effect<ReverbEffect>)->Arg(0)->Arg(1)->ArgName("reset");
BENCHMARK(BM_Effect<GateReverb>)->Arg(0)->ArgName("reset");
BENCHMARK(BM_Effect<PlateReverb>)->Arg(0)->Arg(1)->ArgName("reset");
BENCHMARK(BM_Effect<Delay>)->Arg(0)->ArgName("reset");
BENCHMARK(BM_DelayThreeMinuteLine)->Arg(0)->Arg(1)->ArgName("reset");
