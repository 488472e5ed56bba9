/*
 * Turns arrow keys into steps of a SteppedSlider's value; handleKey picks step and direction, and
 * stepValue computes the new value.
 */
#include "effects/framework/ui/KnobStepKeys.h"

#include "effects/framework/ValueSteps.h"

#include <cmath>

double KnobSteps::stepValue(double value, double delta, double min, double max, double step) noexcept
{
    return ValueSteps::stepped(value, delta, min, max, step);
}

bool KnobSteps::handleKey(SteppedSlider& slider, const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool raise = code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey;
    const bool lower = code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey;
    if (!raise && !lower)
        return false;
    const auto mods = key.getModifiers();
    const bool horizontal = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
    // These combinations return false, so the key stays free for other handlers.
    if (mods.isAltDown() || (mods.isCtrlDown() && horizontal))
        return false;

    const double range = slider.getMaximum() - slider.getMinimum();
    // A slider step of 1 or more wins even over Control. Otherwise a 0..1 range moves by 0.1 and a
    // -24..24 range by 1, or by 0.1 with Control.
    const double step = slider.step >= 1.0 ? slider.step : (mods.isCtrlDown() || range < 10.0 ? 0.1 : 1.0);
    const int count = mods.isShiftDown() && !mods.isCtrlDown() ? 10 : 1;
    const double delta = step * count * (raise ? 1.0 : -1.0);
    slider.setValue(stepValue(slider.getValue(), delta, slider.getMinimum(), slider.getMaximum(), step),
                    juce::sendNotificationSync);
    return true;
}
