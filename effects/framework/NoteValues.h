#pragma once

#include <algorithm>
#include <cmath>

/** The note values of the tempo-synced effects: the 22 choices of their "Note" parameters and the length
    of each in quarter-note beats. */
namespace NoteValues
{
static constexpr const char* choices = "1/128|1/64|1/32|1/16T|1/16|1/8T|1/16.|1/8|1/4T|1/8.|1/4|1/2T|1/4.|1/"
                                       "2|1/2.|1/1|2/1|4/1|8/1|16/1|32/1|64/1";
static constexpr int count = 22;
static constexpr double beatsTable[count] = {
    0.03125,   0.0625, 0.125, 1.0 / 6.0, 0.25, 1.0 / 3.0, 0.375, 0.5,  2.0 / 3.0, 0.75,  1.0,
    4.0 / 3.0, 1.5,    2.0,   3.0,       4.0,  8.0,       16.0,  32.0, 64.0,      128.0, 256.0};

/** Beats of the choice a "Note" parameter value selects (rounded, clamped to the list). Thread: any. */
inline double beats(float noteParam) noexcept
{
    const long index = std::clamp(std::lround(noteParam), 0L, (long) count - 1);
    return beatsTable[index];
}

/** Slowest and fastest tempo the synced effects follow, in BPM. */
static constexpr float minTempo = 20.0f, maxTempo = 400.0f;

/** The tempo held to that range; a stopped, unset or broken one (0, negative, NaN) counts as the
    slowest. Thread: any. */
inline float heldTempo(float bpm) noexcept
{
    return bpm >= minTempo ? std::min(bpm, maxTempo) : minTempo;
}
} // namespace NoteValues
