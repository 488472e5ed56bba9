#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A pill-shaped choice button of a hand-made editor: dark when off, lit grey when on, brighter under the
    mouse. The owner sets its click handler and toggle state.
    Thread: message
*/
class PanelPill : public juce::TextButton
{
public:
    explicit PanelPill(const juce::String& caption);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    /** The body colour of a pill or lamp button: on or off, brightened under the mouse. */
    static juce::Colour bodyColour(bool on, bool highlighted) noexcept;
    /** The body and outline of a pill or lamp button. */
    static void paintBody(juce::Graphics& g, juce::Button& button, bool highlighted);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanelPill)
};

/** An on/off button with a small lamp at its left, lit in the lamp colour while on. Toggles on click.
    Thread: message
*/
class LampButton : public juce::Button
{
public:
    explicit LampButton(const juce::String& caption);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    juce::Colour lampColour{0xffe8e8e8};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LampButton)
};
