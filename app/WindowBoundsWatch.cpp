/*
 * Hands a component's new bounds to a callback: the constructor registers for its move and resize
 * notices, the destructor unregisters, and an empty callback is skipped.
 */
#include "app/WindowBoundsWatch.h"

namespace WindowPlace
{
BoundsWatch::BoundsWatch(juce::Component& w, std::function<void(juce::Rectangle<int>)> change)
    : onChange(std::move(change)), window(w)
{
    window.addComponentListener(this);
}

BoundsWatch::~BoundsWatch()
{
    window.removeComponentListener(this);
}

void BoundsWatch::componentMovedOrResized(juce::Component& component, bool, bool)
{
    if (component.isVisible() && onChange && (!reports || reports()))
        onChange(component.getBounds());
}
} // namespace WindowPlace
