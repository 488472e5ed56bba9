#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace SideDocks
{
/** A flat button of the side docks with a symbol or a short word; only hover and press show a face.
    Thread: message
*/
class SmallButton : public juce::TextButton
{
public:
    explicit SmallButton(const juce::String& text) : juce::TextButton(text) {}

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SmallButton)
};
} // namespace SideDocks
