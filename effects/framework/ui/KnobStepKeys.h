#pragma once

#include "app/KnobSteps.h"

namespace KnobSteps
{
/** The value moved by delta and snapped to the step within min..max, moving at least one step in the
    direction of delta; unchanged for a delta of 0. */
double stepValue(double value, double delta, double min, double max, double step) noexcept;

/** Arrow keys on a stepped knob: Up and Right raise, Left and Down lower, ten steps with Shift, 0.1
    steps with Control on Up or Down. True when the key was handled. Thread: message. */
bool handleKey(SteppedSlider& slider, const juce::KeyPress& key);
} // namespace KnobSteps
