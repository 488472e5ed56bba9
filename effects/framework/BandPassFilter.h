#pragma once

#include "effects/framework/Biquad.h"

/** The cookbook band-pass with 0 dB at its centre, designed into a `Biquad`; skipped when neither the
    frequency nor the Q changed since the last design (the rate is not compared: owners reset the
    section, which clears the cache, when the rate changes). The state is kept. Thread: any. */
namespace BandPassFilter
{
void setup(Biquad& section, float frequency, float q, double sampleRate) noexcept;
}

/** The tape-stop motor speed at a run-down progress 0..1: 1 - progress^(2^(shape / 50)); shape 0 is a
    straight line, 50 falls slowly at first, -50 quickly. Thread: any. */
float tapeStopCurve(float progress, float shape) noexcept;
