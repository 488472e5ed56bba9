#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "noRemote" mark: a marked component, and everything inside it, stays out of what a remote
    helper sees and controls (pictures, window commands, injected mouse and key input).

    Thread: message
*/
namespace RemoteView
{
/** The name of the component property that carries the mark. */
inline constexpr const char* noRemoteProperty = "noRemote";

/** Marks a component (and so all of its children) as hidden from remote help. */
void exclude(juce::Component& component);

/** True when the component or any of its parents carries the mark; false for null. */
bool isExcluded(const juce::Component* component);
} // namespace RemoteView
