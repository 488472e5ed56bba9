#include "strip/StripContainer.h"

void StripContainer::mouseDown(const juce::MouseEvent& e)
{
    mouseDownX = e.x;
    dragging = false;
    // The right button asks for the area's menu; the left one may start a sweep.
    if (e.mods.isPopupMenu() && onEmptyArea)
        onEmptyArea();
}

void StripContainer::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    dragging = dragging || std::abs(e.x - mouseDownX) > 4;
}

void StripContainer::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
}
