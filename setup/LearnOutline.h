#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace FaderMidi
{
/** The learn-state callback of a control: true lays an orange outline over it (mouse events pass
    through), false takes the outline away. Safe when the control is deleted first.
    Thread: message */
std::function<void(bool)> learnOutlineFor(juce::Component& control);

/** The component id of that outline, a child of the outlined control. */
inline constexpr const char* learnOutlineId = "learnOutline";
} // namespace FaderMidi
