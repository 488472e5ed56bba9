/*
 * Turns mouse drags into slider values that land on steps. beginStepDrag stores an anchor of
 * position, proportion and Control state, and each stepDrag works out the value from the whole
 * distance to that anchor, so rounding to steps does not add up during a drag.
 */
#include "app/KnobSteps.h"

#include "app/UserPreferences.h"
#include "effects/framework/ValueSteps.h"

#include <cmath>

double KnobSteps::snap(double value, double min, double max, double step) noexcept
{
    return ValueSteps::snap(value, min, max, step);
}

namespace KnobSteps
{
double SteppedSlider::stepSize(bool fine) const noexcept
{
    // A step of 1 or more stays the same with Control held; only the drag gets slower.
    if (step >= 1.0)
        return step;
    if (fine || getMaximum() - getMinimum() < 10.0)
        return 0.1;
    return 1.0;
}

void SteppedSlider::restartDrag(const juce::MouseEvent& e)
{
    dragStart = e.position;
    startProportion = valueToProportionOfLength(getValue());
    fineAtStart = e.mods.isCtrlDown();
}

void SteppedSlider::beginStepDrag(const juce::MouseEvent& e)
{
    // An empty range has no proportion to drag along, so the drag never starts.
    if (!isEnabled() || !(getMinimum() < getMaximum()))
        return;
    dragging = true;
    restartDrag(e);
    if (onDragStart)
        onDragStart();
}

void SteppedSlider::stepDrag(const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    const bool fine = e.mods.isCtrlDown();
    // Switching fine mode mid-drag re-anchors, so the value does not jump.
    if (fine != fineAtStart)
        restartDrag(e);

    const double distance =
        UserPreferences::at(*this).knobDragVertical ? dragStart.y - e.position.y : e.position.x - dragStart.x;
    // The pixels for the whole range. At a sensitivity of 250 on an unskewed 0 to 100 range, 25 px
    // moves the value by 10, or by 1 with Control.
    const double pixels = juce::jmax(1, getMouseDragSensitivity()) * (fine ? fineDivisor : 1.0);
    const double proportion = juce::jlimit(0.0, 1.0, startProportion + distance / pixels);
    const double value =
        snap(proportionOfLengthToValue(proportion), getMinimum(), getMaximum(), stepSize(fine));
    // Small drags often snap to the value already set, which must not notify the listeners again.
    if (std::abs(value - getValue()) > 1e-9)
        setValue(value, juce::sendNotificationSync);
}

juce::MouseCursor SteppedSlider::getMouseCursor()
{
    return UserPreferences::at(*this).knobDragVertical ? juce::MouseCursor::UpDownResizeCursor
                                                       : juce::MouseCursor::LeftRightResizeCursor;
}
} // namespace KnobSteps
