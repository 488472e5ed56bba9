#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace SideDocks
{
/** A small button that draws only a triangle; its owner gives it a title and a tooltip.
    Thread: message
*/
class ArrowButton : public juce::Button
{
public:
    ArrowButton();

    enum Direction
    {
        down = 0,
        left = 1,
        right = 2
    };
    int direction = down;
    /** Drawn darker and fainter. */
    bool dimmed = false;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ArrowButton)
};
} // namespace SideDocks
