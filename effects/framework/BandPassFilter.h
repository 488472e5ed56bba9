#pragma once

#include "effects/framework/Biquad.h"

/** The cookbook band-pass section with 0 dB gain at its centre, for effects that set it at the top of
    every block from their current parameters. */
namespace BandPassFilter
{
/** Designs the section unless both frequency and Q equal the cached ones (the rate is not compared; a
    reset of the section clears the cache, which is how a new rate arrives). The state is kept.
    Thread: any (no locks, no allocation). */
void setup(Biquad& section, float frequency, float q, double sampleRate) noexcept;
} // namespace BandPassFilter

/** The tape-stop motor speed at a run-down progress 0..1: 1 - progress^(2^(shape / 50)); shape 0 is a
    straight line, 50 falls slowly at first, -50 quickly. Thread: any. */
float tapeStopCurve(float progress, float shape) noexcept;
