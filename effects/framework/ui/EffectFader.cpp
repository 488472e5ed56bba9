/*
 * Adds reset, typed entry and key steps to a plain slider by handling some mouse and key events
 * itself and passing the rest to juce::Slider. Changes made here are sent synchronously, so the
 * owner's onValueChange has run by the time setValue returns.
 */
#include "effects/framework/ui/EffectFader.h"

#include "app/A11y.h"
#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "effects/framework/ui/FormatParamNumber.h"
#include "effects/framework/ui/ValueEntryBox.h"

EffectFader::EffectFader() = default;
EffectFader::~EffectFader() = default;

void EffectFader::openEntryBox()
{
    // The box can outlive the fader, so its callback checks a safe pointer before setting the
    // value.
    juce::Component::SafePointer<EffectFader> safe(this);
    auto box = std::make_unique<ValueEntryBox>(
        formatParamNumber(getValue(), decimals),
        [safe](double v)
        {
            if (safe != nullptr)
                safe->setValue(juce::jlimit(safe->getMinimum(), safe->getMaximum(), v),
                               juce::sendNotificationSync);
        });
    GlassPopup::launch(std::move(box), getScreenBounds(), this);
}

void EffectFader::mouseDown(const juce::MouseEvent& e)
{
    // Remembered until mouseUp, because the slider is not told of a reset press and must not
    // receive the drag or release that belongs to it.
    resetClick = e.mods.isAltDown() && !e.mods.isRightButtonDown();
    if (resetClick)
        setValue(juce::jlimit(getMinimum(), getMaximum(), defaultValue), juce::sendNotificationSync);
    else
        juce::Slider::mouseDown(e);
}

void EffectFader::mouseDrag(const juce::MouseEvent& e)
{
    if (resetClick || !isEnabled())
        return;
    juce::Slider::mouseDrag(e);
}

void EffectFader::mouseUp(const juce::MouseEvent& e)
{
    if (!resetClick)
        juce::Slider::mouseUp(e);
    resetClick = false;
}

void EffectFader::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (!e.mods.isAltDown() && !e.mods.isRightButtonDown())
        openEntryBox();
}

bool EffectFader::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Keys with a modifier are left unhandled so that a parent can use them as shortcuts.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
    {
        setValue(juce::jlimit(getMinimum(), getMaximum(), defaultValue), juce::sendNotificationSync);
        const auto text = getTitle() + " " + getTextFromValue(getValue());
        if (A11y::screenReaderActive() && text.isNotEmpty())
            A11y::announce(*this, text, false);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        openEntryBox();
        return true;
    }
    const bool raise = code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey;
    const bool lower = code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey;
    if (!raise && !lower)
        return false;

    // Arrow keys use the same step that assistive technology is given. Without a value interface
    // it is the slider's interval, or a hundredth of the range: 0.1 for 0 to 10.
    double step = 0.0;
    auto* handler = getAccessibilityHandler();
    if (handler != nullptr && handler->getValueInterface() != nullptr)
        step = handler->getValueInterface()->getRange().getInterval();
    else
        step = getInterval() > 0.0 ? getInterval() : (getMaximum() - getMinimum()) / 100.0;
    // An empty range gives no step, and the key is then passed on.
    if (step == 0.0)
        return false;
    setValue(getValue() + (raise ? step : -step), juce::sendNotificationSync);
    return true;
}

juce::String EffectFader::getTooltip()
{
    auto text = juce::Slider::getTooltip();
    if (text.isEmpty())
        text = getTitle();
    if (text.isNotEmpty())
        text << "\n";
    return text + Lang::tr("Drag: 0.1 steps. Double-click or Return = type a value, Alt + click or Delete = "
                           "default.");
}
