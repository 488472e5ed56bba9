#include "mainwindow/StripContainer.h"

void StripContainer::mouseDown(const juce::MouseEvent& e)
{
    mouseDownX = e.x;
    dragging = false;
}

void StripContainer::mouseDrag(const juce::MouseEvent& e)
{
    dragging = dragging || std::abs(e.x - mouseDownX) > 4;
}

void StripContainer::mouseUp(const juce::MouseEvent&)
{
    // A drag across the empty area is a scroll gesture, not a request for the menu.
    if (!dragging && onEmptyArea)
        onEmptyArea();
    dragging = false;
}
