#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The pop-up in which an EQ node's frequency and, for bells and shelves, its gain are typed. Made on
    the heap, handed to a GlassPopup under the node, deleted by the pop-up when it is dismissed.
    Thread: message
*/
class NodeEntryBox : public juce::Component
{
public:
    /** onDone gets the frequency (-1 when unreadable) and the gain (NaN when missing or unreadable). */
    NodeEntryBox(double frequency, bool withGain, double gain, std::function<void(double, double)> onDone);
    ~NodeEntryBox() override;

    /** Reads a typed number: commas as points, a trailing k multiplies by 1000, other letters dropped. */
    static bool readNumber(const juce::String& text, double& result);

    void finish(bool apply);

    juce::TextEditor& frequencyField() noexcept { return freqField; }
    juce::TextEditor& gainEntryField() noexcept { return gainField; }

    void resized() override;
    void parentHierarchyChanged() override;

    std::function<void(double, double)> onDone;

private:
    void setup(juce::Label& label, juce::TextEditor& field, const juce::String& title,
               const juce::String& text);

    bool withGain;
    juce::Label freqLabel, gainLabel;
    juce::TextEditor freqField, gainField;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NodeEntryBox)
};
