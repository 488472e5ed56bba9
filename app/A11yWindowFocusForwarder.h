#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace A11y
{
/** Moves keyboard focus that lands on a window's frame into the window's content, so the keyboard and
    a screen reader start inside the window rather than on its border.

    The application creates one and registers it with the desktop as a focus-change listener.
    Thread: message
*/
class WindowFocusForwarder : public juce::FocusChangeListener
{
public:
    WindowFocusForwarder() = default;
    ~WindowFocusForwarder() override;

    void globalFocusChanged(juce::Component* focusedComponent) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WindowFocusForwarder)
};
} // namespace A11y
