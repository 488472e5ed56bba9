#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A mouse event on the component at the position (its own coordinates), as the framework would
    deliver it. */
inline juce::MouseEvent mouseEventOn(juce::Component& component, juce::Point<float> position,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                     int clicks = 1, juce::Point<float> downPosition = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                            &component, now, downPosition, now, clicks, false);
}

/** A left click in the middle of the component, pressed and let go where it was pressed. */
inline void clickInMiddle(juce::Component& component)
{
    const auto middle = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown(mouseEventOn(component, middle));
    component.mouseUp(mouseEventOn(component, middle, juce::ModifierKeys::leftButtonModifier, 1, middle));
}
