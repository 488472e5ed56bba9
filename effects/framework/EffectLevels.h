#pragma once

#include <xmmintrin.h>

/** Small level helpers shared by the engine and the effect kernels. Thread: any. */

namespace EffectLevels
{
/** The largest of a register's four lanes: how a four-wide running peak is folded into one value, so that
    every peak scan that keeps one ends the same way. */
inline float largestLane(__m128 v) noexcept
{
    v = _mm_max_ps(v, _mm_movehl_ps(v, v));
    v = _mm_max_ss(v, _mm_shuffle_ps(v, v, 1));
    return _mm_cvtss_f32(v);
}
} // namespace EffectLevels

/** The largest absolute sample of a block, four at a time; 0 for no data. A NaN sample is passed over,
    an infinite one counts. */
float blockPeak(const float* data, int numSamples) noexcept;

/** `blockPeak` (the very same value) and, in the same pass, whether every sample is finite. */
float blockPeakAndFinite(const float* data, int numSamples, bool& finite) noexcept;

/** The output peaks of a block that a kernel measured in its last pass over it: each channel's peak as
    `blockPeak` gives it and, where one channel stood for two (a mono run, which reports it), whether
    every sample is finite; a stereo pass leaves `finite` true. `measured` is false where the kernel made
    no such pass (the other fields then mean nothing). */
struct BlockPeaks
{
    float left = 0.0f, right = 0.0f;
    bool finite = true;
    bool measured = false;
};

/** The larger block peak of two channels in one pass; right may be null or the same as left. */
float stereoBlockPeak(const float* left, const float* right, int numSamples) noexcept;

/** dB of the largest absolute sample of both channels; -100 for silence, never below -100. */
float stereoPeakDb(const float* left, const float* right, int numSamples) noexcept;

/** Ramps both channels from one gain to another over the block, sample i getting
    from + (to - from) (i + 1) / n; nothing when both gains are exactly 1. */
void rampGain(float* left, float* right, int numSamples, float fromGain, float toGain) noexcept;
