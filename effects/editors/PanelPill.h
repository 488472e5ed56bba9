#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pill-shaped choice button of a hardware-style panel: a dark rounded face that lights when on and
    brightens under the mouse, with its caption centred. It does not toggle itself: the owner sets its
    state from the parameter.
    Thread: message
*/
class PanelPill : public juce::TextButton
{
public:
    explicit PanelPill(const juce::String& caption);
    ~PanelPill() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanelPill)
};

/** A toggle of a hardware-style panel: the pill's face with a small lamp left of the caption, lit in
    the owner's lamp colour while on and dark while off.
    Thread: message
*/
class LampButton : public juce::Button
{
public:
    /** The name is the caption too. */
    explicit LampButton(const juce::String& name);
    ~LampButton() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    /** The lamp's colour while the button is on. */
    juce::Colour lampColour{0xFFE8E8E8};

    /** The lamp's colour while the button is off, whatever lampColour is. */
    static constexpr juce::uint32 lampOff = 0xFF3A3B40;
    /** Where the lamp is drawn in a button of the height. */
    static juce::Rectangle<float> lampArea(int height) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LampButton)
};
