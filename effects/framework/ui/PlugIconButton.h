#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small button at the left of an effect window's top bar: a plug with a downward arrow that opens
    the insert slot's menu. Only a drawing; the frame sets its texts and click action.
    Thread: message
*/
class PlugIconButton : public juce::Button
{
public:
    PlugIconButton();
    ~PlugIconButton() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlugIconButton)
};
