/*
 * Keeps one beat position for the whole process and moves it once per block, either freely from
 * the tempo or towards an external position. Both steps share the same tempo-to-beats conversion
 * and the same state, which the accessors expose by reference. The fields are separate atomics, so
 * a reader can see a new tempo beside an old position.
 */
#include "engine/BeatClock.h"

#include <cmath>

namespace BeatClock
{
namespace
{
constexpr double foldAboveBeats = 1000000.0;
constexpr double foldCycleBeats = 1024.0;
constexpr double snapDistanceBeats = 0.25;
constexpr double easeFactor = 0.15;

struct State
{
    std::atomic<float> bpm{120.0f};
    std::atomic<int> tempoSource{manualTempo};
    std::atomic<double> position{0.0};
    std::atomic<bool> running{true};
    std::atomic<bool> restartPending{false};
};

// Constant-initialised, so the audio thread never meets a first-use guard.
constinit State state;

double beatsOfBlock(int numSamples, double sampleRate) noexcept
{
    const double increment =
        (double) state.bpm.load(std::memory_order_relaxed) / 60.0 * numSamples / sampleRate;
    // A broken tempo must not leave the position undefined for every synced effect from then on.
    return std::isfinite(increment) ? increment : 0.0;
}
} // namespace

std::atomic<float>& bpm() noexcept
{
    return state.bpm;
}
std::atomic<int>& tempoSource() noexcept
{
    return state.tempoSource;
}
std::atomic<double>& position() noexcept
{
    return state.position;
}
std::atomic<bool>& running() noexcept
{
    return state.running;
}
std::atomic<bool>& restartPending() noexcept
{
    return state.restartPending;
}

void requestRestart() noexcept
{
    state.restartPending.store(true);
}

void advance(int numSamples, double sampleRate) noexcept
{
    // Written as a negation so that a NaN rate is refused too; a pending restart then survives
    // until a block with a usable rate.
    if (!(sampleRate > 0.0))
        return;

    const bool restart = state.restartPending.exchange(false);
    const double start = restart ? 0.0 : state.position.load(std::memory_order_relaxed);
    double next = start + beatsOfBlock(numSamples, sampleRate);

    // For example, 1000001.5 folds to 577.5: whole cycles go and the half-beat phase stays.
    if (next > foldAboveBeats)
        next = std::fmod(next, foldCycleBeats);

    state.position.store(next, std::memory_order_relaxed);
}

void syncTo(double externalBeats, bool externalRunning, int numSamples, double sampleRate) noexcept
{
    state.running.store(externalRunning, std::memory_order_relaxed);
    state.restartPending.store(false);

    if (!(sampleRate > 0.0))
        return;

    if (!externalRunning)
    {
        state.position.store(externalBeats, std::memory_order_relaxed);
        return;
    }

    const double predicted =
        state.position.load(std::memory_order_relaxed) + beatsOfBlock(numSamples, sampleRate);
    const double error = externalBeats - predicted;
    // With 10.0 predicted, an external 10.1 gives 10.015, while 10.5 is over the snap distance and
    // is taken as it is.
    const double next = std::abs(error) > snapDistanceBeats ? externalBeats : predicted + easeFactor * error;
    state.position.store(next, std::memory_order_relaxed);
}
} // namespace BeatClock
