#pragma once

#include <array>

/** Suffixes of the seven chord types, as editors print them after the root: major, minor, dominant
    seventh, major seventh, minor seventh, suspended fourth, diminished. */
inline constexpr const char* chordSuffixes[7] = {"", "m", "7", "maj7", "m7", "sus4", "dim"};

/** A chord found in a salience vector. */
struct ChordMatch
{
    int root = -1;
    int type = 0;
    float score = 0.0f;
};

using HarmonicTemplate = std::array<std::array<float, 12>, 12>;

/** The 12 x 12 matrix whose column c is the chroma of a note of pitch class c with eight harmonics of
    amplitude h^-0.7; built once. Thread: any. */
const HarmonicTemplate& harmonicTemplate();

/** How strongly each pitch class sounds as a fundamental: the chroma resolved against the harmonic
    template by a non-negative least-squares fit, normalised to sum 1 (all 0 for an empty chroma). */
std::array<float, 12> pitchClassSalience(const float* chroma);

/** The best of seven chord shapes on twelve roots by weighted cosine similarity plus the type's bias;
    root -1 for an empty salience. */
ChordMatch matchChord(const float* salience) noexcept;

/** The pitch classes of a chord; none for root < 0. The type is clamped to 0..6. */
std::array<bool, 12> chordNoteMask(int root, int type) noexcept;

/** Follows the chord of an accompaniment from chroma updates: changes only when a challenger scores
    0.015 above the current chord for holdUpdates updates in a row, and drops the chord after more than
    12 silent updates. Thread: the owning effect's audio thread. */
struct ChordFollower
{
    int root = -1;
    int type = 0;
    float score = 0.0f;
    float salience[12] = {};
    int pendingRoot = -1, pendingType = 0;
    float pendingScore = 0.0f;
    int pendingCount = 0;
    int silentCount = 0;

    void reset() noexcept { *this = ChordFollower{}; }
    /** The current chord's score against the current salience; 0 when it is empty. */
    float currentScore() const noexcept;
    /** True when the current chord changed (including to none). */
    bool update(const float* chroma, bool silent, int holdUpdates, float smoothing);
};
