#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace A11y
{
/** An invisible placeholder that exposes one painted item (a label, a button-like area) to screen
    readers. Its owner sizes it over the painted item and adds it as a visible child; it paints nothing
    and lets every mouse click through to the owner.

    Thread: message
*/
class Proxy : public juce::Component
{
public:
    /** What the item is and what it does; any function may be empty. */
    struct Actions
    {
        int role = (int) juce::AccessibilityRole::staticText;
        std::function<bool()> isOn;
        std::function<void()> onPress;
        std::function<void()> onShowMenu;
        /** With isOn set: true reports the item as selectable (selected while on), false as checkable
            (checked while on). */
        bool selectable = false;
    };

    Proxy(const juce::String& title, const juce::String& description, Actions actions);
    ~Proxy() override;

    /** Return or Space without Shift, Ctrl or Alt presses the item. */
    bool keyPressed(const juce::KeyPress& key) override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    Actions actions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Proxy)
};

/** Reading and writing a painted value control; any function may be empty. */
struct ValueFns
{
    std::function<double()> getValue;
    /** The value as shown to the user; without it the number itself is read out. */
    std::function<juce::String()> getText;
    std::function<void(double)> setValue;
    double minimum = 0.0;
    double maximum = 1.0;
    /** The step of the control; 0 for a continuous one. */
    double interval = 0.0;
};

/** A framework accessibility handler for the component with the given role, no actions and a value
    interface over the functions: read-only without setValue, values set by a screen reader limited to
    minimum..maximum. Used by value proxies and by painted sliders. */
std::unique_ptr<juce::AccessibilityHandler> valueHandler(juce::Component& component, int role, ValueFns fns);

/** A framework accessibility handler that reads a painted display (a clock, a meter, a line of text) as
    static text: its name is the component's title, its text what `text` gives now. */
std::unique_ptr<juce::AccessibilityHandler> textHandler(juce::Component& component,
                                                        std::function<juce::String()> text);

/** An invisible placeholder that exposes one painted value control (a knob, a fader) to screen readers
    and moves it with the arrow keys. It takes keyboard focus from the keyboard and the screen reader
    only; mouse clicks pass through to the owner.

    Thread: message
*/
class ValueProxy : public juce::Component
{
public:
    ValueProxy(const juce::String& title, const juce::String& description, ValueFns fns);
    ~ValueProxy() override;

    /** Left/Down lower and Up/Right raise the value by one step (the interval, else a hundredth of the
        range; ten steps with Shift), limited to minimum..maximum. */
    bool keyPressed(const juce::KeyPress& key) override;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    ValueFns fns;
    int role = (int) juce::AccessibilityRole::slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ValueProxy)
};
} // namespace A11y
