#pragma once

/** How a value moves on fixed steps within its range, the one rule for a stepped knob, a key press on
    it and a learned control of the same value, with or without a view. Thread: any */
namespace ValueSteps
{
/** The value clamped to min..max and, for a step above 0, rounded to the nearest multiple of it (halves
    away from zero), then clamped again. */
double snap(double value, double min, double max, double step) noexcept;

/** The value moved by `delta` onto the steps; a move too small to reach the next step takes one step. */
double stepped(double value, double delta, double min, double max, double step) noexcept;
} // namespace ValueSteps
