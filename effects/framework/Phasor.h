#pragma once

#include <cmath>
#include <numbers>

/** A sine and cosine that turn by a fixed step each sample: a rotation of the pair instead of a sine
    call per sample. Set it at the start of each block from the phase the effect keeps, so rounding never
    builds up beyond one block's steps (about 1e-14 after thousands of them). Phases are in cycles. */
struct Phasor
{
    double s = 0.0, c = 1.0, stepS = 0.0, stepC = 1.0;

    Phasor() = default;
    /** At `phase` cycles, turning `increment` cycles per `turn`. Thread: any. */
    Phasor(double phase, double increment) noexcept
        : s(std::sin(2.0 * std::numbers::pi * phase)), c(std::cos(2.0 * std::numbers::pi * phase)),
          stepS(std::sin(2.0 * std::numbers::pi * increment)),
          stepC(std::cos(2.0 * std::numbers::pi * increment))
    {
    }

    /** One step on. Thread: audio (no locks, no allocation). */
    void turn() noexcept
    {
        const double nextS = s * stepC + c * stepS;
        c = c * stepC - s * stepS;
        s = nextS;
    }
};
