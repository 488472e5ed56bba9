#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of every knob that moves in steps. Thread: message */
namespace KnobSteps
{
/** The value clamped to min..max and, for a step above 0, rounded to the nearest multiple of it
    (halves away from zero), then clamped again. */
double snap(double value, double min, double max, double step) noexcept;

/** A slider that a drag moves in fixed steps, ten times finer with Control. Derived knobs call
    beginStepDrag on press and stepDrag on drag, and clear `dragging` on release. */
class SteppedSlider : public juce::Slider
{
public:
    SteppedSlider() = default;
    ~SteppedSlider() override = default;

    /** The drag step for the current modifier state: the knob's own step when it is 1 or more, else 0.1
        fine or over a range under 10, else 1. */
    double stepSize(bool fine) const noexcept;

    void beginStepDrag(const juce::MouseEvent& e);
    void stepDrag(const juce::MouseEvent& e);

    juce::MouseCursor getMouseCursor() override;

    /** The knob's own step; 0 is continuous. */
    double step = 0.0;
    double fineDivisor = 10.0;
    bool dragging = false;

private:
    void restartDrag(const juce::MouseEvent& e);

    juce::Point<float> dragStart;
    double startProportion = 0.0;
    bool fineAtStart = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SteppedSlider)
};
} // namespace KnobSteps
