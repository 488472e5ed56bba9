/*
 * Turns one parameter description into a rotary control: the constructor builds the range from it,
 * and the mouse, wheel, key and text handlers convert input into values for that range. Presses
 * that reset the knob or open the learn menu set suppressDrag, which holds off drag handling until
 * the release. Painting and text can be replaced through callbacks.
 */
#include "effects/framework/ui/EffectKnob.h"

#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/VellHelp.h"
#include "app/UserPreferences.h"
#include "effects/framework/ui/FormatParamNumber.h"
#include "effects/framework/ui/KnobStepKeys.h"
#include "effects/framework/ui/ParamLearn.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/framework/ui/ValueEntryBox.h"

#include <cmath>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
} // namespace

EffectKnob::EffectKnob(const ParamInfo& p) : param(p)
{
    setSliderStyle(juce::Slider::RotaryHorizontalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // Angles run clockwise from the top, so this is 210 to 510 degrees: a sweep of 300 degrees
    // with the gap at the bottom. paint uses the same arc written as -150 to 150, and the two must
    // stay in agreement.
    setRotaryParameters((float) (7.0 * pi / 6.0), (float) (17.0 * pi / 6.0), true);
    // Steps below 1 count as continuous and are stored as 0; later code tests step >= 1.0 to tell
    // the two kinds apart.
    step = param.step >= 1.0f ? (double) param.step : 0.0;

    juce::NormalisableRange<double> range(param.min, param.max, step, 1.0);
    // The skew puts the centre value at half the travel. For 0 to 100 with centre 25 it is
    // log(0.5) / log(0.25) = 0.5, and 0.25 to the power 0.5 is 0.5. The strict comparison keeps
    // the ratio between 0 and 1, where the logarithm is finite and not zero.
    if (param.min < param.centre && param.centre < param.max)
        range.skew =
            std::log(0.5) / std::log((double) (param.centre - param.min) / (double) (param.max - param.min));
    setNormalisableRange(range);

    setTitle(juce::String::fromUTF8(param.name));
    setDescription(
        Lang::tr("Arrow keys: one step, Shift: ten steps, Control with Up or Down: 0.1. Home and End: "
                 "the ends. Double-click types a value."));
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
}

EffectKnob::~EffectKnob() = default;

void EffectKnob::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        suppressDrag = true;
        FaderMidi::openLearnMenuFrom(*this, juce::String::fromUTF8(param.name));
        return;
    }
    suppressDrag = e.mods.isAltDown();
    // defaultValueFn, when set, takes precedence over the default in the parameter description.
    if (suppressDrag)
        setValue(defaultValueFn ? defaultValueFn() : (double) param.defaultValue, juce::sendNotificationSync);
    else
        beginStepDrag(e);
}

void EffectKnob::mouseDrag(const juce::MouseEvent& e)
{
    if (!suppressDrag)
        stepDrag(e);
}

void EffectKnob::mouseUp(const juce::MouseEvent&)
{
    // onDragEnd runs only after a real drag, not after a plain click, a reset or the learn menu.
    // The flag is cleared first, so the callback already sees the drag as finished.
    if (!suppressDrag && dragging)
    {
        dragging = false;
        if (onDragEnd)
            onDragEnd();
    }
    suppressDrag = false;
}

void EffectKnob::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.mods.isAltDown())
        return;
    juce::Component::SafePointer<EffectKnob> safe(this);
    auto box = std::make_unique<ValueEntryBox>(
        formatParamNumber(getValue(), param.decimals),
        [safe](double v)
        {
            if (safe == nullptr)
                return;
            // Typed values are snapped to the parameter's step, or to 0.1 when it is continuous.
            const double s = safe->step >= 1.0 ? safe->step : 0.1;
            safe->setValue(KnobSteps::snap(v, safe->param.min, safe->param.max, s),
                           juce::sendNotificationSync);
        });
    GlassPopup::launch(std::move(box), getScreenBounds(), this);
}

void EffectKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Inside a parent that carries this property, a plain wheel move is handed on so the
    // surroundings can scroll, and only Shift with the wheel turns the knob.
    if (getParentComponent() != nullptr)
        for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
            if (c->getProperties().contains("fxChainShiftWheel"))
            {
                if (!e.mods.isShiftDown())
                {
                    juce::Component::mouseWheelMove(e, wheel);
                    return;
                }
                break;
            }

    float delta = wheel.deltaY;
    // Some systems report a wheel turned with Shift held as horizontal movement, so deltaX stands
    // in when deltaY is zero.
    if (delta == 0.0f)
        delta = wheel.deltaX;
    if (delta == 0.0f)
        return;
    if (wheel.isSmooth)
    {
        // Smooth devices send many small deltas, which are summed until they are worth one step:
        // three of 0.05 reach 0.15, pass 0.12 and move the knob once. The sum then restarts from
        // zero.
        wheelAccumulator += delta;
        if (std::abs(wheelAccumulator) < 0.12f)
            return;
        wheelAccumulator = 0.0f;
    }

    double direction = delta < 0.0f ? 1.0 : -1.0;
    if (UserPreferences::at(*this).reverseWheel)
        direction = -direction;
    const bool ctrl = e.mods.isCtrlDown();
    const double fineProportion = ctrl ? 0.002 : 0.02;
    const double range = getMaximum() - getMinimum();
    const double keyStep = step >= 1.0 ? step : (ctrl || range < 10.0 ? 0.1 : 1.0);
    const double current = getValue();
    double target;
    // A stepped parameter moves one whole step when the proportional move would be smaller than
    // that. With step 1 on 0 to 10, a step is 0.1 of the range, more than 0.02, so it moves by 1;
    // on 0 to 100 it is only 0.01, so the move is 2 percent of the travel. The jmax avoids
    // dividing by an empty range.
    if (step >= 1.0 && fineProportion < step / juce::jmax(range, 1e-9))
        target = current + step * direction;
    else
        target = proportionOfLengthToValue(
            juce::jlimit(0.0, 1.0, valueToProportionOfLength(current) + fineProportion * direction));
    setValue(KnobSteps::stepValue(current, target - current, getMinimum(), getMaximum(), keyStep),
             juce::sendNotificationSync);
}

void EffectKnob::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void EffectKnob::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

bool EffectKnob::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    if (plain && code == juce::KeyPress::homeKey)
    {
        setValue(getMinimum(), juce::sendNotificationSync);
        return true;
    }
    if (plain && code == juce::KeyPress::endKey)
    {
        setValue(getMaximum(), juce::sendNotificationSync);
        return true;
    }
    return KnobSteps::handleKey(*this, key);
}

double EffectKnob::getValueFromText(const juce::String& text)
{
    // Lets "off" be entered as text for the lowest value, whatever its case or surrounding spaces.
    if (text.trim().equalsIgnoreCase("off"))
        return getMinimum();
    return juce::Slider::getValueFromText(text);
}

juce::String EffectKnob::getTextFromValue(double value)
{
    return valueTextFn ? valueTextFn(value) : formatParamValue(param, value);
}

juce::String EffectKnob::getTooltip()
{
    juce::String line = juce::String::fromUTF8(param.name);
    // A parameter with named choices gets no numeric range in its tooltip.
    if (param.choices == nullptr)
    {
        const juce::String unit = juce::String::fromUTF8(param.unit);
        line << "  (" << formatParamNumber(param.min, param.decimals) << " .. "
             << formatParamNumber(param.max, param.decimals)
             << (unit.isNotEmpty() ? " " + unit : juce::String()) << ")";
    }
    return line + "\n" + VellHelp::text("h.fx.knob");
}

void EffectKnob::paint(juce::Graphics& g)
{
    const float proportion = (float) valueToProportionOfLength(getValue());
    const float w = (float) getWidth(), h = (float) getHeight();
    if (paintOverride)
    {
        const float s = juce::jmin(w, h);
        // The override gets the largest centred square and the pointer angle in degrees: a
        // proportion of 0.5 gives 0, straight up.
        paintOverride(g, {(w - s) / 2.0f, (h - s) / 2.0f, s, s}, proportion * 300.0f - 150.0f);
        return;
    }
    // Zero is passed as a position only when it lies strictly inside the range, such as 0.5 for an
    // unskewed -12 to 12; otherwise -1 is passed, which no real position can equal.
    const float zero = param.min < 0.0f && 0.0f < param.max ? (float) valueToProportionOfLength(0.0) : -1.0f;
    TessaroLookAndFeel::paintKnob(g, w / 2.0f, h / 2.0f, juce::jmin(w, h) / 2.0f, (float) (-5.0 * pi / 6.0),
                                  (float) (5.0 * pi / 6.0), proportion, zero, accentColourFor(*this),
                                  isEnabled(), hovered, false);
}
