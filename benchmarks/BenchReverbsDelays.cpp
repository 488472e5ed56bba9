// The reverbs and the delay on a stereo 128-sample block at 48 kHz, in nanoseconds per sample (frame),
// with the worst single block in microseconds. The "reset" cases reset the effect on the audio thread
// every 64 blocks, as the engine does when an insert enters a slot, so a reset that cleared long lines
// would show as a worst block far above the average. The "VsPeer" cases time each at its defaults side by
// side with the closest LV2 plug-in Debian ships (SideBySide.h), set to the same decay or time, fully wet.
#include <benchmark/benchmark.h>

#include "effects/time-pitch-colour/Delay.h"
#include "effects/time-pitch-colour/GateReverb.h"
#include "effects/time-pitch-colour/PlateReverb.h"
#include "effects/time-pitch-colour/ReverbEffect.h"
#include "engine/BeatClock.h"

#include "SideBySide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <cmath>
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

using SideBySide::at;
using SideBySide::calf;
using SideBySide::configured;
using SideBySide::sideBySide;

/** The peer reverb at a decay and pre-delay, wet only as ours is at full mix. */
SideBySide::Peer calfReverb(float decaySeconds, float preDelayMs, float roomSize)
{
    return {at(calf, "Reverb"),
            {{"decay_time", decaySeconds},
             {"predelay", preDelayMs},
             {"room_size", roomSize},
             {"amount", 1.0f},
             {"dry", 0.0f}}};
}

void BM_ReverbVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<ReverbEffect>({}), calfReverb(2.2f, 20.0f, 2.0f));
}

// No gated reverb among the peers: the nearest is the plain reverb at the same decay.
void BM_GateReverbVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<GateReverb>({}), calfReverb(2.5f, 5.0f, 2.0f));
}

// No plate model among the peers: the nearest is the reverb's medium room at the same decay.
void BM_PlateReverbVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<PlateReverb>({}), calfReverb(2.0f, 0.0f, 1.0f));
}

// Both free-running in milliseconds with the same time and feedback, no tape colour on the peer.
void BM_DelayVsPeer(benchmark::State& state)
{
    sideBySide(state, configured<Delay>({}),
               {at(calf, "VintageDelay"),
                {{"timing", 1}, {"ms", 375}, {"feedback", 0.35f}, {"medium", 0}, {"amount", 1}, {"dry", 0}}});
}
} // namespace

BENCHMARK(BM_Effect<ReverbEffect>)->Arg(0)->Arg(1)->ArgName("reset");
BENCHMARK(BM_Effect<GateReverb>)->Arg(0)->ArgName("reset");
BENCHMARK(BM_Effect<PlateReverb>)->Arg(0)->Arg(1)->ArgName("reset");
BENCHMARK(BM_Effect<Delay>)->Arg(0)->ArgName("reset");
BENCHMARK(BM_DelayThreeMinuteLine)->Arg(0)->Arg(1)->ArgName("reset");

BENCHMARK(BM_ReverbVsPeer);
BENCHMARK(BM_GateReverbVsPeer);
BENCHMARK(BM_PlateReverbVsPeer);
BENCHMARK(BM_DelayVsPeer);
