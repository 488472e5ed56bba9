#pragma once

/** Small level helpers shared by the engine and the effect kernels. Thread: any. */

/** The largest absolute sample of a block, four at a time; 0 for no data. A NaN sample is passed over,
    an infinite one counts. */
float blockPeak(const float* data, int numSamples) noexcept;

/** `blockPeak` (the very same value) and, in the same pass, whether every sample is finite. */
float blockPeakAndFinite(const float* data, int numSamples, bool& finite) noexcept;

/** The larger block peak of two channels in one pass; right may be null or the same as left. */
float stereoBlockPeak(const float* left, const float* right, int numSamples) noexcept;

/** dB of the largest absolute sample of both channels; -100 for silence, never below -100. */
float stereoPeakDb(const float* left, const float* right, int numSamples) noexcept;

/** Ramps both channels from one gain to another over the block, sample i getting
    from + (to - from) (i + 1) / n; nothing when both gains are exactly 1. */
void rampGain(float* left, float* right, int numSamples, float fromGain, float toGain) noexcept;
