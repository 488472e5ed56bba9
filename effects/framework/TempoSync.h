#pragma once

#include "effects/framework/NoteValues.h"
#include "engine/BeatClock.h"

#include <cmath>

/** The tempo and LFO phase of the tempo-synced effects.

    Every synced effect reads the mixer tempo through `tempo`, which keeps it within the range the Delay
    has always used: a tempo of 0, a negative one or a broken one counts as the slowest, one above the
    range as the fastest, so a note length never becomes infinite or negative.
*/
namespace TempoSync
{
/** The tempo held to the synced effects' range (NoteValues::minTempo..maxTempo); NaN and values below
    it give the slowest. Thread: any. */
inline float clampTempo(float bpm) noexcept
{
    return NoteValues::heldTempo(bpm);
}

/** The mixer tempo, clamped. Thread: any. */
inline float tempo() noexcept
{
    return clampTempo(BeatClock::bpm().load(std::memory_order_relaxed));
}

/** Where an LFO stands at the start of a block and how far it moves per sample, in cycles. */
struct LfoStep
{
    double start = 0.0;
    double perSample = 0.0;
};

/** An LFO that runs free at a rate in Hz or follows the beat position at a note length. The free phase
    folds back every 1024 cycles, so it never grows without bound over hours of streaming. */
class Lfo
{
public:
    /** The block's start and speed: from the free phase at rateHz, or from the beat clock at the note of
        noteParam when synced. Thread: audio (no locks, no allocation). */
    LfoStep begin(bool synced, float rateHz, float noteParam, double sampleRate) const noexcept
    {
        if (synced)
        {
            const double beats = NoteValues::beats(noteParam);
            return {BeatClock::position().load(std::memory_order_relaxed) / beats,
                    tempo() / 60.0 / beats / sampleRate};
        }
        return {freePhase, rateHz / sampleRate};
    }

    /** Moves the free phase on by the block; a synced block leaves it alone. Thread: audio. */
    void end(bool synced, const LfoStep& step, int numSamples) noexcept
    {
        if (!synced)
            freePhase = std::fmod(freePhase + numSamples * step.perSample, 1024.0);
    }

    void reset() noexcept { freePhase = 0.0; }

private:
    double freePhase = 0.0;
};

/** The fractional part of a phase in cycles, 0 <= result < 1 also for negative phases. Thread: any. */
inline double fraction(double cycles) noexcept
{
    return cycles - std::floor(cycles);
}
} // namespace TempoSync
