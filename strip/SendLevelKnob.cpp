/*
 * Turns drags, wheel moves, arrow keys, typed text and screen-reader requests into a level in dB
 * and draws it as a knob. Changes end in showValue, which clamps, stores and repaints silently;
 * setValue adds onValueChange, and setValueNotifying adds onDelta on top of that. A double-click
 * opens a DbEntryBox, which parses the text and hands a number back through its commit callback.
 * Knobs built with the same WheelGestures share the axis of a wheel gesture, so that object must
 * outlive them.
 */
#include "strip/SendLevelKnob.h"

#include <cmath>

#include "app/A11y.h"
#include "app/GlassPopup.h"
#include "app/KnobSteps.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/framework/ui/KnobStepKeys.h"
#include "setup/FaderMidi.h"
#include "strip/TypedNumber.h"
#include "app/UserPreferences.h"

namespace
{
/** One wheel gesture keeps its axis while events follow within this time. */
constexpr double gestureGapMs = 150.0;
constexpr float smoothWheelStep = 0.12f;
} // namespace

SendLevelKnob::SendLevelKnob(float minimum, float maximum, float defaultLevel)
    : SendLevelKnob(minimum, maximum, defaultLevel, nullptr)
{
}

SendLevelKnob::SendLevelKnob(float minimum, float maximum, float defaultLevel, WheelGestures& shared)
    : SendLevelKnob(minimum, maximum, defaultLevel, &shared)
{
}

// ownWheels exists only when nothing is shared, and it must be initialised before wheels, which
// refers into it.
SendLevelKnob::SendLevelKnob(float minimum, float maximum, float defaultLevel, WheelGestures* shared)
    : minDb(minimum), maxDb(maximum), defaultDb(defaultLevel),
      ownWheels(shared == nullptr ? std::make_unique<WheelGestures>() : nullptr),
      wheels(shared == nullptr ? *ownWheels : *shared), valueDb(defaultLevel)
{
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    setTooltip(Lang::tr("Arrow keys: 1 dB, Shift: 10 dB, Control with Up or Down: 0.1 dB. Home: the default. "
                        "Double-click types a value."));
}

SendLevelKnob::~SendLevelKnob() = default;

void SendLevelKnob::setValue(float db)
{
    const float before = valueDb;
    showValue(db);
    // An exact comparison is enough, because showValue leaves valueDb untouched when the new value
    // is approximately equal.
    if (valueDb != before && onValueChange)
        onValueChange(valueDb);
}

void SendLevelKnob::showValue(float db)
{
    // A NaN would pass through the clamp unchanged, since its comparisons are false.
    if (std::isnan(db))
        return;
    const float v = juce::jlimit(minDb, maxDb, db);
    if (juce::approximatelyEqual(v, valueDb))
        return;
    valueDb = v;
    repaint();
}

void SendLevelKnob::setValueNotifying(float db)
{
    const float old = valueDb;
    setValue(db);
    // Reports the change that really took place after clamping: with a maximum of 12 and the knob
    // at 8, a request for 18 gives a delta of 4.
    if (!juce::approximatelyEqual(old, valueDb) && onDelta)
        onDelta(valueDb - old);
}

juce::String SendLevelKnob::valueText() const
{
    const float v = valueDb;
    // Within half a dB of the minimum the text is empty, which the accessibility value below
    // speaks as "off".
    if (v <= minDb + 0.5f)
        return {};
    if (v >= 11.95f)
        return "+12";
    if (v >= -12.05f && v <= -11.95f)
        return "-12";
    if (std::abs(v) < 0.05f)
        return "0";
    const auto whole = (int) std::round(v); // halves away from zero
    return (v > 0.0f ? "+" : "") + juce::String(whole);
}

void SendLevelKnob::visualChange()
{
    if (onVisualChange)
        onVisualChange();
}

bool SendLevelKnob::dragIsHorizontal() const noexcept
{
    // The user's preference for vertical dragging overrides a knob set up for horizontal dragging.
    return horizontalDrag && !UserPreferences::at(*this).knobDragVertical;
}

void SendLevelKnob::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    repaint();
    visualChange();
}

void SendLevelKnob::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    repaint();
    visualChange();
}

void SendLevelKnob::mouseDown(const juce::MouseEvent& e)
{
    dragStartX = e.x;
    dragStartY = e.y;
    // A drag is computed from this starting value and position, not from the last event, so
    // snapping errors do not add up.
    dragStartDb = valueDb;
    dragging = false;
    dragIgnored = e.mods.isAltDown();
    if (e.mods.isRightButtonDown())
    {
        dragIgnored = true;
        if (onRightClick)
            onRightClick();
        return;
    }
    // Opened before the Alt reset below so that its change falls inside the gesture, which mouseUp
    // ends.
    gesture.begin();
    if (ctrlClickEnabled && e.mods.isCtrlDown())
    {
        dragIgnored = true;
        if (onCtrlClick)
            onCtrlClick();
    }
    else if (e.mods.isAltDown())
    {
        // Calls setValue, so onDelta stays silent on a reset and onResetToDefault is called in its
        // place, even if the value was already the default.
        setValue(defaultDb);
        if (onResetToDefault)
            onResetToDefault();
        visualChange();
    }
}

void SendLevelKnob::mouseDrag(const juce::MouseEvent& e)
{
    if (dragIgnored)
        return;
    // Positive means down or to the left, and it lowers the level.
    int d = dragIsHorizontal() ? dragStartX - e.x : e.y - dragStartY;
    if (!dragging)
    {
        // Movement of less than 2 pixels does not start a drag, so a slightly shaky click leaves
        // the value alone.
        if (std::abs(d) < 2)
            return;
        dragging = true;
        fineDrag = e.mods.isCtrlDown();
    }
    if (e.mods.isCtrlDown() != fineDrag)
    {
        // Control pressed or released mid-drag: carry on from here instead of jumping.
        fineDrag = e.mods.isCtrlDown();
        dragStartX = e.x;
        dragStartY = e.y;
        dragStartDb = valueDb;
        d = 0;
    }
    // A drag of 10 pixels up gives d = -10, which adds 6 dB, or 0.6 dB with Control held.
    const float target = fineDrag ? dragStartDb - (float) d * 0.06f : dragStartDb - (float) d * 0.6f;
    // A range narrower than 10 dB gets 0.1 dB steps even without Control, as whole steps would
    // leave few positions. The wheel and the arrow keys use the same rule.
    const double step = fineDrag || maxDb - minDb < 10.0f ? 0.1 : 1.0;
    setValueNotifying((float) KnobSteps::snap(target, minDb, maxDb, step));
    visualChange();
}

void SendLevelKnob::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
    repaint();
    visualChange();
    gesture.end();
}

void SendLevelKnob::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.mods.isAltDown() || e.mods.isCtrlDown())
        return;
    const float current = std::abs(valueDb - minDb) <= 0.01f ? minDb : valueDb;
    // The entry box can still be open when the knob is deleted, so the commit goes through a weak
    // pointer.
    juce::Component::SafePointer<SendLevelKnob> knob(this);
    auto box = std::make_unique<DbEntryBox>(
        current, minDb,
        [knob](double v)
        {
            if (knob == nullptr)
                return;
            // The box limits typed values to 12 dB at the top, while this snap applies the knob's
            // own range.
            knob->setValueNotifying((float) KnobSteps::snap(v, knob->minDb, knob->maxDb, 0.1));
            knob->visualChange();
        });
    GlassPopup::launch(std::move(box), getScreenBounds(), this);
}

// Depending on the flags the wheel needs Shift, needs Alt, or works plainly. An event the knob
// does not use goes to the base class, which passes it to the parent, so a scrolling area around
// the knob keeps working.
void SendLevelKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    float deltaY = wheel.deltaY;
    if (wheelNeedsShift)
    {
        if (!e.mods.isShiftDown())
            return juce::Component::mouseWheelMove(e, wheel);
        // Shift+wheel often arrives as horizontal movement.
        if (deltaY == 0.0f)
            deltaY = wheel.deltaX;
        if (deltaY == 0.0f)
            return juce::Component::mouseWheelMove(e, wheel);
    }
    else if (wheelNeedsAlt && !e.mods.isAltDown())
    {
        return juce::Component::mouseWheelMove(e, wheel);
    }
    else
    {
        if (deltaY == 0.0f)
            return juce::Component::mouseWheelMove(e, wheel);
        const double now = wheels.clockMs ? wheels.clockMs() : juce::Time::getMillisecondCounterHiRes();
        // The axis is chosen only after a pause. Since lastMs moves with each event that gets
        // here, events at 0, 100 and 200 ms are one gesture, and a sideways scroll that drifts
        // vertically does not start turning knobs.
        if (now - wheels.lastMs > gestureGapMs)
            wheels.horizontal = std::abs(wheel.deltaX) > std::abs(wheel.deltaY);
        wheels.lastMs = now;
        if (wheels.horizontal)
            return juce::Component::mouseWheelMove(e, wheel);
    }

    // Smooth devices send many small deltas, which are summed until they reach one step. Three
    // events of 0.05 make 0.15, which passes 0.12 and gives one step; the excess is dropped.
    if (wheel.isSmooth)
    {
        wheelAccumulator += deltaY;
        if (std::abs(wheelAccumulator) < smoothWheelStep)
            return;
        wheelAccumulator = 0.0f;
    }
    float direction = deltaY > 0.0f ? -1.0f : 1.0f;
    if (UserPreferences::at(*this).reverseWheel)
        direction = -direction;
    const double step = e.mods.isCtrlDown() || maxDb - minDb < 10.0f ? 0.1 : 1.0;
    gesture.around(
        [&]
        { setValueNotifying((float) KnobSteps::stepValue(valueDb, direction * step, minDb, maxDb, step)); });
    visualChange();
}

juce::MouseCursor SendLevelKnob::getMouseCursor()
{
    return dragIsHorizontal() ? juce::MouseCursor::LeftRightResizeCursor
                              : juce::MouseCursor::UpDownResizeCursor;
}

void SendLevelKnob::paint(juce::Graphics& g)
{
    const float radius = (float) juce::jmin(getWidth(), getHeight()) / 2.0f - 0.5f;
    if (radius < 3.0f)
        return;
    const float range = maxDb - minDb;
    const float fraction = juce::jlimit(0.0f, 1.0f, (valueDb - minDb) / range);
    // The arc starts at the default's position, or gets -1 when the default is at the minimum.
    // With a range of -60 to 12 and a default of 0 the origin is 60 / 72, about 0.83.
    const float origin =
        defaultDb > minDb + 0.01f ? juce::jlimit(0.0f, 1.0f, (defaultDb - minDb) / range) : -1.0f;
    // The knob turns 135 degrees to either side of its centre position.
    constexpr float sweep = juce::MathConstants<float>::pi * 0.75f;
    TessaroLookAndFeel::paintKnob(g, (float) getWidth() / 2.0f, (float) getHeight() / 2.0f, radius, -sweep,
                                  sweep, fraction, origin, Theme::knobArc, isEnabled(), hovered, dimmed);
}

bool SendLevelKnob::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    if (code == juce::KeyPress::homeKey)
    {
        setValueNotifying(defaultDb);
        visualChange();
        return true;
    }
    const bool raise = code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey;
    const bool lower = code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey;
    if (!raise && !lower)
        return false;
    const bool horizontal = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey;
    // Control with Left or Right is returned as unhandled, leaving the combination to other
    // components.
    if (mods.isCtrlDown() && horizontal)
        return false;
    const double step = mods.isCtrlDown() || maxDb - minDb < 10.0f ? 0.1 : 1.0;
    // Control wins over Shift: Shift alone moves 10 dB, or 1 dB in a narrow range, and Control
    // with Shift still moves 0.1 dB.
    const double multiplier = mods.isShiftDown() && !mods.isCtrlDown() ? 10.0 : 1.0;
    setValueNotifying(
        (float) KnobSteps::stepValue(valueDb, (raise ? 1.0 : -1.0) * step * multiplier, minDb, maxDb, step));
    visualChange();
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> SendLevelKnob::createAccessibilityHandler()
{
    struct ValueIf : public juce::AccessibilityValueInterface
    {
        explicit ValueIf(SendLevelKnob& k) : knob(k) {}
        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return knob.valueDb; }
        juce::String getCurrentValueAsString() const override
        {
            const auto text = knob.valueText();
            return text.isEmpty() ? juce::String("off") : text + " dB";
        }
        void setValue(double v) override
        {
            // Takes the same path as the keys, so both onValueChange and onDelta hear of it, but
            // the value is not snapped to a step.
            knob.setValueNotifying((float) juce::jlimit((double) knob.minDb, (double) knob.maxDb, v));
        }
        void setValueAsString(const juce::String& text) override
        {
            if (const auto v = TypedNumber::parse(TypedNumber::withoutDbUnit(text), false))
                setValue(*v);
        }
        AccessibleValueRange getRange() const override { return {{knob.minDb, knob.maxDb}, 0.5}; }

        SendLevelKnob& knob;
    };
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::slider, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{std::make_unique<ValueIf>(*this)});
}

DbEntryBox::DbEntryBox(float currentDb, float floor, std::function<void(double)> commit)
    : onCommit(std::move(commit)), floorDb(floor)
{
    setSize(84, 28);
    editor.setJustification(juce::Justification::centred);
    editor.setSelectAllWhenFocused(true);
    // Uses the same half-dB margin as valueText: with a floor of -60, a level of -59.5 shows
    // "-inf" and -59.4 shows "-59.4".
    editor.setText(floorDb + 0.5 >= currentDb ? juce::String("-inf") : juce::String(currentDb, 1),
                   juce::dontSendNotification);
    editor.onReturnKey = [this] { finish(true); };
    editor.onEscapeKey = [this] { GlassPopup::closeEnclosing(*this); };
    addAndMakeVisible(editor);
}

DbEntryBox::~DbEntryBox() = default;

std::optional<double> DbEntryBox::parseDbText(const juce::String& typed, double floor)
{
    const auto text = TypedNumber::withoutDbUnit(typed);
    // These words stand for silence and give the floor itself. Other text is parsed as a number,
    // and an empty result makes finish close the box without committing.
    if (text == "-inf" || text == "inf" || text == "off" || text == "-oo")
        return floor;
    return TypedNumber::parse(text, true);
}

void DbEntryBox::finish(bool commit)
{
    // The value is committed before the popup closes, because closing may destroy this box and its
    // callback.
    if (commit && onCommit)
        if (const auto v = parseDbText(editor.getText(), floorDb))
            onCommit(juce::jlimit(floorDb, 12.0, *v));
    GlassPopup::closeEnclosing(*this);
}

void DbEntryBox::parentHierarchyChanged()
{
    juce::Component::SafePointer<juce::TextEditor> field(&editor);
    // Focus is asked for in a later message, since the box may not be on screen yet when its
    // parent changes. The same handler runs when the box is taken out of its parent, and then the
    // check for a showing field stops it.
    juce::MessageManager::callAsync(
        [field]
        {
            if (field != nullptr && field->isShowing())
            {
                field->grabKeyboardFocus();
                field->selectAll();
            }
        });
}

void DbEntryBox::resized()
{
    // The limits at 0 keep the editor's size from going negative when the box is smaller than its
    // 3 pixel margins.
    editor.setBounds(3, 3, juce::jmax(0, getWidth() - 6), juce::jmax(0, getHeight() - 6));
}
