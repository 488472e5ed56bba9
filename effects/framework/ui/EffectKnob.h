#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/KnobSteps.h"
#include "effects/framework/ParamInfo.h"

#include <functional>

/** The rotary knob of one effect parameter. It knows the parameter's range, skew, step, unit and
    choices, formats its value text and tooltip, resets on Alt-click, takes a typed value on
    double-click, opens the learn menu on right-click and steps with the arrow keys and the wheel.
    It never writes the effect: its owner listens to onValueChange.
    Thread: message
*/
class EffectKnob : public KnobSteps::SteppedSlider
{
public:
    explicit EffectKnob(const ParamInfo& param);
    ~EffectKnob() override;

    const ParamInfo& info() const noexcept { return param; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    double getValueFromText(const juce::String& text) override;
    juce::String getTextFromValue(double value) override;
    juce::String getTooltip() override;
    void paint(juce::Graphics& g) override;

    /** Replaces the standard drawing: the square area and the pointer angle in degrees. */
    std::function<void(juce::Graphics&, juce::Rectangle<float>, float)> paintOverride;
    /** The value Alt-click restores; the record's default when empty. */
    std::function<double()> defaultValueFn;
    /** The value text; formatParamValue when empty. */
    std::function<juce::String(double)> valueTextFn;

    bool hovered = false;

private:
    ParamInfo param;
    bool suppressDrag = false;
    float wheelAccumulator = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectKnob)
};
