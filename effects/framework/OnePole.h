#pragma once

#include <cmath>

/** The coefficient of a one-pole smoother whose time constant is given in milliseconds:
    exp(-1 / (milliseconds x rate x 0.001)), the one form every kernel uses. Thread: any. */
inline float onePoleCoefficient(double milliseconds, double sampleRate) noexcept
{
    return std::exp(-1.0f / (float) (milliseconds * sampleRate * 0.001));
}
