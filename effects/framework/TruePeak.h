#pragma once

/** Inter-sample peak estimation at quarter-sample positions: a windowed-sinc interpolator over the last
    16 samples reads the signal 0.25, 0.5 and 0.75 samples either side of the eighth-newest one. */
namespace TruePeak
{
static constexpr int historyLength = 16;
static constexpr int numPhases = 6;
/** The history position the estimate belongs to: the estimate trails the input by this many samples. */
static constexpr int centre = 7;

/** The 6 x 16 interpolation taps (phases -0.75, -0.5, -0.25, +0.25, +0.5, +0.75 around the centre), built
    once on first use. Thread: any. */
const float* table() noexcept;

/** One channel's last 16 samples, newest last. */
struct History
{
    float samples[historyLength] = {};

    /** Appends the sample and returns the largest magnitude of the centre sample and its six
        interpolated neighbours. Thread: audio (no locks, no allocation). */
    float push(float sample) noexcept;

    /** The sample the last estimate belongs to (centre samples old). */
    float delayed() const noexcept { return samples[centre]; }

    void clear() noexcept;
};
} // namespace TruePeak
