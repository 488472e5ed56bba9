#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A plain linear slider for effect parameters shown as faders: Alt-click, Delete and Backspace reset
    it to its default, Return or a double-click types a value. Owners set the style, range, default
    and decimals, and write the effect in onValueChange.
    Thread: message
*/
class EffectFader : public juce::Slider
{
public:
    EffectFader();
    ~EffectFader() override;

    /** Shows the value box under the fader; a typed value is clamped to the range, not snapped. */
    void openEntryBox();

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    juce::String getTooltip() override;

    double defaultValue = 0.0;
    /** Digits of the text in the value box. */
    int decimals = 1;

private:
    bool resetClick = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectFader)
};
