#pragma once

#include "effects/framework/EqSectionDesign.h"

/** Runs the fourteen sections of the EQ layout in order over both channels; an inactive section's
    state is cleared. states holds s1 left, s1 right, then s2 left, s2 right per section.

    Each block runs in one of two forms: the plain one (SSE2) or, where `CpuFeatures::wideKernels()`
    allows it, a wide one (AVX2 and FMA) that rounds differently but filters the same. Both read and
    leave the same states, so the form may change between any two blocks.
    Thread: audio (no locks, no allocation). */
void runEqSections(const EqStage* sections, double (*states)[4], float* left, float* right,
                   int numSamples) noexcept;

/** `runEqSections` over one channel that stands for two equal ones: the output and both channels'
    states are, bit for bit, those the stereo run leaves for two equal channels in the same form.
    Thread: audio (no locks, no allocation). */
void runEqSectionsMono(const EqStage* sections, double (*states)[4], float* data, int numSamples) noexcept;
