/*
 * Snaps values to multiples of a step counted from 0, not from min, while the range ends stay
 * reachable even when they are no multiple.
 */
#include "effects/framework/ValueSteps.h"

#include <algorithm>
#include <cmath>

double ValueSteps::snap(double value, double min, double max, double step) noexcept
{
    if (value <= min)
        return min;
    if (value >= max)
        return max;
    if (step <= 0.0)
        return value;
    const double v = std::round(value / step) * step;
    return v < min ? min : std::min(v, max);
}

double ValueSteps::stepped(double value, double delta, double min, double max, double step) noexcept
{
    if (delta == 0.0)
        return value;
    const double moved = snap(value + delta, min, max, step);
    // From 5 with step 1, a delta of 0.2 rounds back to 5, so the value goes to 6.
    if (std::abs(moved - value) < step * 0.5)
        return snap(value + (delta > 0.0 ? step : -step), min, max, step);
    return moved;
}
