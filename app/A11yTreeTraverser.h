#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace A11y
{
/** The order in which screen readers walk a window's controls: the framework's focus order (explicit
    order first, then top to bottom and left to right), but a disabled control stays in it, so that a
    screen reader still finds it and reads it as unavailable. Keyboard focus is not moved by it.

    Thread: message
*/
class TreeTraverser : public juce::ComponentTraverser
{
public:
    juce::Component* getDefaultComponent(juce::Component* parentComponent) override;
    juce::Component* getNextComponent(juce::Component* current) override;
    juce::Component* getPreviousComponent(juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents(juce::Component* parentComponent) override;
};
} // namespace A11y
