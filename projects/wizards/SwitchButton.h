#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The wizards' small on/off switch: a rounded track with a round knob, left when off and right when
    on. Its state is the button's toggle state; its owner reacts through the click hook.

    Thread: message
*/
class SwitchButton : public juce::Button
{
public:
    static constexpr int trackWidth = 30, trackHeight = 16;

    SwitchButton();

    /** Hover and press leave the look unchanged. */
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SwitchButton)
};
