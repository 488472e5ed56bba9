/*
 * Gives screen readers and the keyboard something to work with where a component has no suitable
 * accessibility of its own. Proxy offers press and menu actions, ValueProxy a value that the arrow
 * keys change, and valueHandler and textHandler wrap plain functions for a given component. The
 * handlers hold no value but call these functions at each question, so the answer follows the
 * control's present state. Values from a screen reader and from the arrow keys are limited to the
 * range before they reach the control.
 */
#include "app/A11yProxy.h"

#include <cmath>

namespace
{
// Written out rather than std::clamp, which is undefined for a range given upside down.
double limited(double value, double minimum, double maximum) noexcept
{
    // The minimum is tested first, so a range from 10 down to 0 turns 5 into 10 and 15 into 0. A
    // value that is not a number fails both tests and comes back unchanged, which is why
    // ValueIf::setValue stops it beforehand.
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

bool withoutShiftCtrlAlt(const juce::KeyPress& key) noexcept
{
    const auto mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
}

/** The framework's handler with the state of an item that can be switched on. */
class ProxyHandler final : public juce::AccessibilityHandler
{
public:
    ProxyHandler(juce::Component& component, juce::AccessibilityRole role, juce::AccessibilityActions actions,
                 std::function<bool()> isOn, bool selectable)
        : juce::AccessibilityHandler(component, role, std::move(actions)), isOn(std::move(isOn)),
          selectable(selectable)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // Without isOn the item has no on state to report. With it, the item is marked selectable
        // or checkable even while off, so a screen reader can tell that it could be on.
        auto state = juce::AccessibilityHandler::getCurrentState();
        if (!isOn)
            return state;

        const bool on = isOn();
        if (selectable)
            return on ? state.withSelectable().withSelected() : state.withSelectable();
        return on ? state.withCheckable().withChecked() : state.withCheckable();
    }

private:
    std::function<bool()> isOn;
    bool selectable;
};

/** The value interface over a ValueFns record of its own. */
class ValueIf final : public juce::AccessibilityValueInterface
{
public:
    explicit ValueIf(A11y::ValueFns fns) : fns(std::move(fns)) {}

    // Having no setter is what makes a value read-only.
    bool isReadOnly() const override { return !fns.setValue; }

    double getCurrentValue() const override { return fns.getValue ? fns.getValue() : 0.0; }

    juce::String getCurrentValueAsString() const override
    {
        // Without a text function the bare number is read out.
        return fns.getText ? fns.getText() : juce::String(getCurrentValue());
    }

    void setValue(double newValue) override
    {
        // A screen reader's value is outside input: nothing that is not a number reaches the control.
        if (!fns.setValue || !std::isfinite(newValue))
            return;
        fns.setValue(limited(newValue, fns.minimum, fns.maximum));
    }

    // Text is read as its leading number, so "12 dB" gives 12; text without one gives 0, which
    // setValue then moves into the range.
    void setValueAsString(const juce::String& newValue) override { setValue(newValue.getDoubleValue()); }

    AccessibleValueRange getRange() const override { return {{fns.minimum, fns.maximum}, fns.interval}; }

private:
    A11y::ValueFns fns;
};
} // namespace

A11y::Proxy::Proxy(const juce::String& title, const juce::String& description, Actions actionsIn)
    : actions(std::move(actionsIn))
{
    setTitle(title);
    setDescription(description);
    // Clicks go through to what lies beneath. The context-menu key recognises a proxy by this
    // setting and then accepts whatever component it finds at the point.
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
}

A11y::Proxy::~Proxy() = default;

bool A11y::Proxy::keyPressed(const juce::KeyPress& key)
{
    // Keys that are not used return false, so that they go on to the parents.
    if (!actions.onPress || !withoutShiftCtrlAlt(key))
        return false;

    const auto code = key.getKeyCode();
    if (code != juce::KeyPress::returnKey && code != juce::KeyPress::spaceKey)
        return false;

    actions.onPress();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> A11y::Proxy::createAccessibilityHandler()
{
    juce::AccessibilityActions handlerActions;
    if (actions.onPress)
    {
        // Press and toggle do the same, as assistive technology may ask for either on an item that
        // can be switched on. The lambdas may hold this because the component owns its handler.
        handlerActions.addAction(juce::AccessibilityActionType::press, [this] { actions.onPress(); });
        handlerActions.addAction(juce::AccessibilityActionType::toggle, [this] { actions.onPress(); });
    }
    if (actions.onShowMenu)
        handlerActions.addAction(juce::AccessibilityActionType::showMenu, [this] { actions.onShowMenu(); });

    return std::make_unique<ProxyHandler>(*this, (juce::AccessibilityRole) actions.role,
                                          std::move(handlerActions), actions.isOn, actions.selectable);
}

std::unique_ptr<juce::AccessibilityHandler> A11y::valueHandler(juce::Component& component, int role,
                                                               ValueFns fns)
{
    // The record moves into the handler, so it must not depend on anything that ends before the
    // component does.
    return std::make_unique<juce::AccessibilityHandler>(
        component, (juce::AccessibilityRole) role, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{std::make_unique<ValueIf>(std::move(fns))});
}

namespace
{
class TextIf : public juce::AccessibilityTextValueInterface
{
public:
    explicit TextIf(std::function<juce::String()> fn) : text(std::move(fn)) {}
    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return text ? text() : juce::String(); }
    // The interface demands a setter; the text is read-only, so this one does nothing.
    void setValueAsString(const juce::String&) override {}

private:
    std::function<juce::String()> text;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> A11y::textHandler(juce::Component& component,
                                                              std::function<juce::String()> text)
{
    return std::make_unique<juce::AccessibilityHandler>(
        component, juce::AccessibilityRole::staticText, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{std::make_unique<TextIf>(std::move(text))});
}

A11y::ValueProxy::ValueProxy(const juce::String& title, const juce::String& description, ValueFns fnsIn)
    : fns(std::move(fnsIn))
{
    setTitle(title);
    setDescription(description);
    setInterceptsMouseClicks(false, false);
    // Unlike Proxy it takes the keyboard focus, as the arrow keys would not reach it otherwise.
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
}

A11y::ValueProxy::~ValueProxy() = default;

bool A11y::ValueProxy::keyPressed(const juce::KeyPress& key)
{
    if (!fns.setValue || !fns.getValue)
        return false;

    // Without an interval a step is a hundredth of the range: 0 to 50 gives 0.5, and 5 with Shift.
    auto step = fns.interval > 0.0 ? fns.interval : (fns.maximum - fns.minimum) / 100.0;
    if (key.getModifiers().isShiftDown())
        step *= 10.0;

    const auto code = key.getKeyCode();
    double value = fns.getValue();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        value -= step;
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        value += step;
    else
        return false;

    // At the end of the range the key still counts as used, so a further arrow press does not
    // wander off to a parent.
    fns.setValue(limited(value, fns.minimum, fns.maximum));
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> A11y::ValueProxy::createAccessibilityHandler()
{
    // Passes a copy, since keyPressed goes on using the proxy's own record.
    return valueHandler(*this, role, fns);
}
