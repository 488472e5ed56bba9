#pragma once

/** Small level helpers shared by the effect kernels. Thread: any. */

/** dB of the largest absolute sample of both channels; -100 for silence, never below -100. */
float stereoPeakDb(const float* left, const float* right, int numSamples) noexcept;

/** Ramps both channels from one gain to another over the block, sample i getting
    from + (to - from) (i + 1) / n; nothing when both gains are exactly 1. */
void rampGain(float* left, float* right, int numSamples, float fromGain, float toGain) noexcept;
