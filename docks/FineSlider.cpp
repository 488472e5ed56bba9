/*
 * Turns a Ctrl-drag into a relative, finer drag and leaves other drags to juce::Slider. mouseDown
 * picks the mode, mouseDrag works from the stored start point, and mouseUp ends the mode.
 */
#include "docks/FineSlider.h"

namespace SideDocks
{
void FineSlider::startFine(const juce::MouseEvent& e)
{
    fine = true;
    startX = e.position.x;
    startProportion = valueToProportionOfLength(getValue());
    fineSpeed = e.mods.isCtrlDown();
}

void FineSlider::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isCtrlDown() && !e.mods.isRightButtonDown())
    {
        switchedInDrag = false;
        startFine(e);
        return;
    }
    juce::Slider::mouseDown(e);
}

void FineSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!fine)
    {
        if (!e.mods.isCtrlDown())
        {
            if (isEnabled())
                juce::Slider::mouseDrag(e);
            return;
        }
        // Ctrl pressed in the middle of a normal drag: go on finely from where the value stands.
        switchedInDrag = true;
        startFine(e);
    }
    // Pressing or releasing Ctrl takes a new start point, so the value goes on from where it
    // stands.
    if (e.mods.isCtrlDown() != fineSpeed)
        startFine(e);
    const double factor = fineSpeed ? ctrlFactor : 1.0;
    // At 330 px wide the span is 320 px, or 1120 px with Ctrl.
    const double span = juce::jmax(getWidth() - 10, 1) * factor;
    const double proportion = juce::jlimit(0.0, 1.0, startProportion + (e.position.x - startX) / span);
    const double value = std::round(proportionOfLengthToValue(proportion) / step) * step;
    if (std::abs(value - getValue()) > 1e-9)
        setValue(value, juce::sendNotificationSync);
}

void FineSlider::mouseUp(const juce::MouseEvent& e)
{
    const bool fineFromPress = fine && !switchedInDrag;
    // A drag that began normally still owes the base class its release.
    if (!fineFromPress)
        juce::Slider::mouseUp(e);
    fine = false;
    switchedInDrag = false;
}
} // namespace SideDocks
