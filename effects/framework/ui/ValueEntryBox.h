#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The small pop-up text box in which a knob's or fader's value is typed. Made on the heap, handed to
    a GlassPopup, and deleted by the pop-up when it is dismissed.
    Thread: message
*/
class ValueEntryBox : public juce::Component
{
public:
    ValueEntryBox(const juce::String& text, std::function<void(double)> onValue);
    ~ValueEntryBox() override;

    /** The typed text reduced to "+-0123456789." with commas read as points; empty without a digit. */
    static juce::String numberText(const juce::String& typed);

    /** Applies a readable number when apply is set, then closes the enclosing pop-up in every case. */
    void finish(bool apply);

    juce::TextEditor& textField() noexcept { return field; }

    void resized() override;
    void parentHierarchyChanged() override;

    std::function<void(double)> onValue;

private:
    juce::TextEditor field;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ValueEntryBox)
};
