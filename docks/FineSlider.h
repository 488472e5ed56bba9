#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace SideDocks
{
/** A slider that a Ctrl-drag moves finely: the whole width minus 10 px covers the range without Ctrl
    held at the start, a 3.5th of it with; the value lands on 0.1 steps. Other drags are the slider's own.
    Thread: message
*/
class FineSlider : public juce::Slider
{
public:
    using juce::Slider::Slider;

    static constexpr double ctrlFactor = 3.5, step = 0.1;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    void startFine(const juce::MouseEvent& e);

    bool fine = false, switchedInDrag = false, fineSpeed = false;
    float startX = 0.0f;
    double startProportion = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FineSlider)
};
} // namespace SideDocks
