#pragma once

#include <array>

/** A slowly decaying pitch-class profile, fed by chroma and by tracked notes, with the musical key
    found in it (see `estimateKey`). One per pitch effect that follows the key. */
struct ChromaProfile
{
    /** Tonic pitch class 0..11 of the current key, -1 for none. */
    int key = -1;
    bool minor = false;
    /** Separation of the best key from the runner-up at the last estimate, 0..1. */
    float confidence = 0.0f;
    float profile[12] = {};
    int pendingKey = -1;
    int pendingCount = 0;
    bool pendingMinor = false;

    void reset() noexcept { *this = ChromaProfile{}; }
    /** profile[k] = keep x profile[k] + weight x chroma[k]. */
    void blend(const float* chroma, float weight, float keep) noexcept;
    /** Every bin decays by keep, then the pitch class (any integer, wrapped) gains weight. */
    void addPitchClass(int pitchClass, float weight, float keep) noexcept;
};

/** Correlates the profile with the Krumhansl-Kessler major and minor profiles on all twelve tonics. The
    first key found is taken at once; a later one must lead the current key by 0.06 in six estimates in a
    row. True when the key changed. Thread: any. */
bool estimateKey(ChromaProfile& profile) noexcept;

/** Scale names in the order of the pitch effects' "Scale" choices. */
inline constexpr const char* scaleNames =
    "Major|Minor|Dorian|Mixolydian|Lydian|Phrygian|Harm Minor|Pent Major|Pent Minor|Blues";

/** The pitch classes of a scale (0..9, clamped) on a tonic (any integer, wrapped). */
std::array<bool, 12> scaleNoteMask(int tonic, int scale) noexcept;
