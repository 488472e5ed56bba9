/*
 * Turns mouse, wheel and keyboard input on a strip's level fader, its value box and its filter
 * knobs into slider values. The value box owns no level: it reads the fader's value to draw it,
 * and typed levels, Alt+clicks and wheel moves end in the fader's setValue. Fader presses and
 * wheel steps are bracketed by a gesture, while the filter knob raises userChanging around its
 * changes. Both text entries close on Return, Escape or loss of focus, and only Escape discards
 * what was typed.
 */
#include "strip/StripControls.h"

#include <algorithm>
#include <cmath>

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/framework/ui/KnobStepKeys.h"
#include "mixer/FaderTaper.h"
#include "setup/FaderMidi.h"
#include "strip/TypedNumber.h"
#include "app/UserPreferences.h"

namespace
{
// Wheel travel a smooth-scrolling device must add up before the filter knob makes one step.
constexpr float smoothWheelStep = 0.12f;
} // namespace

// ---------------------------------------------------------------------------------------------------------

ChannelStrip::FaderSlider::FaderSlider() = default;
ChannelStrip::FaderSlider::~FaderSlider() = default;

double ChannelStrip::FaderSlider::levelShownFor(double levelDb) const
{
    // The same snapping the slider's own set makes.
    return juce::NormalisableRange<double>(getMinimum(), getMaximum(), getInterval())
        .snapToLegalValue(levelDb);
}

double ChannelStrip::FaderSlider::taperLevel(double p) noexcept
{
    return FaderTaper::levelAt(p);
}

double ChannelStrip::FaderSlider::taperProportion(double db) noexcept
{
    return FaderTaper::proportionOf(db);
}

// juce::Slider turns pointer positions into values here and values into handle positions through
// valueToProportionOfLength. The two must stay inverses of each other, or the handle would not sit
// under the pointer that drags it.
double ChannelStrip::FaderSlider::proportionOfLengthToValue(double proportion)
{
    return taperLevel(proportion);
}

double ChannelStrip::FaderSlider::valueToProportionOfLength(double value)
{
    return taperProportion(value);
}

// Only a press that reaches the end of this method sets grabbed. After an early return the drag
// that follows does nothing, because mouseDrag checks that flag.
void ChannelStrip::FaderSlider::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick();
        return;
    }
    // Begun before the Alt and distance checks, so an Alt+click's change lies inside the gesture
    // too; mouseUp ends it even when nothing was grabbed.
    gesture.begin();
    if (e.mods.isAltDown())
    {
        if (onAltClick)
            onAltClick();
        else
            setValue(0.0, juce::sendNotificationSync);
        return;
    }
    // A fader must be pressed near its handle, so a click on the track moves nothing. With the
    // handle at y 100, a press at 123 takes hold and one at 124 does not. A knob has no handle to
    // hit and skips the test.
    if (!knobMode)
    {
        const float handle = getPositionOfValue(getValue());
        if (std::abs(e.position.y - handle) > (float) grabDistance)
            return;
    }
    grabbed = true;
    fineDragActive = false;
    juce::Slider::mouseDown(e);
}

void ChannelStrip::FaderSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!grabbed)
        return;
    // Letting go of Ctrl drops the fine anchor, so pressing it again in the same drag starts from
    // the level and pointer position of that moment.
    if (!e.mods.isCtrlDown())
    {
        fineDragActive = false;
        if (isEnabled())
            juce::Slider::mouseDrag(e);
        return;
    }
    // The anchor is taken at the first move with Ctrl held, not at the press, so switching to fine
    // control does not make the level jump.
    if (!fineDragActive)
    {
        fineDragActive = true;
        fineStartY = e.position.y;
        fineStartProportion = taperProportion(getValue());
    }
    // Fine drags cover a quarter of the travel for the same distance. A fader 246 pixels high
    // gives a scale of 200, so 40 pixels up add 40 / 200 * 0.25 = 0.05 of the travel. The minimum
    // of 40 keeps the divisor positive on very low faders.
    const double scale = knobMode ? 250.0 : juce::jmax(40.0, (double) getHeight() - 46.0);
    // Worked out from the anchor each time, not from the current value, so rounding to the
    // slider's steps does not build up over a drag.
    const double p = juce::jlimit(0.0, 1.0, fineStartProportion - (e.position.y - fineStartY) / scale * 0.25);
    setValue(taperLevel(p), juce::sendNotificationSync);
}

void ChannelStrip::FaderSlider::mouseUp(const juce::MouseEvent& e)
{
    // juce::Slider gets a release only for a press it was given.
    if (grabbed)
        juce::Slider::mouseUp(e);
    grabbed = false;
    fineDragActive = false;
    gesture.end();
}

// The base class is not called, so its own reset on a double-click does not happen; the hook alone
// decides what one does.
void ChannelStrip::FaderSlider::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.mods.isAltDown() || e.mods.isRightButtonDown())
        return;
    if (onDoubleClick)
        onDoubleClick();
}

void ChannelStrip::FaderSlider::mouseWheelMove(const juce::MouseEvent& e,
                                               const juce::MouseWheelDetails& wheel)
{
    // Without Shift the wheel is left to the parent components, so it can scroll them instead of
    // moving a level.
    if (!e.mods.isShiftDown())
        return juce::Component::mouseWheelMove(e, wheel);
    // Some systems report a wheel turned with Shift held as horizontal movement, so deltaX stands
    // in when deltaY is zero.
    const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (delta == 0.0f)
        return;
    // Each event is one step of 1 dB, or 0.1 dB with Ctrl, however large its delta is. A positive
    // delta lowers the level unless the user has reversed the wheel.
    double step = e.mods.isCtrlDown() ? 0.1 : 1.0;
    if (delta > 0.0f)
        step = -step;
    if (UserPreferences::at(*this).reverseWheel)
        step = -step;
    gesture.around([&] { setValue(getValue() + step, juce::sendNotificationSync); });
}

// ---------------------------------------------------------------------------------------------------------

ChannelStrip::FaderValueBox::FaderValueBox(FaderSlider& f)
    : fader(f),
      editor(*this,
             [this](juce::TextEditor& e)
             {
                 e.setMultiLine(false);
                 e.setIndents(0, 0);
                 e.setBorder({});
                 e.setFont(TessaroLookAndFeel::uiFont("Bold", 10.0f));
                 e.setJustification(juce::Justification::centred);
                 e.setColour(juce::TextEditor::backgroundColourId, Theme::topbarBg);
                 e.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
                 e.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
                 e.onReturnKey = [this] { commitEdit(true); };
                 e.onEscapeKey = [this] { commitEdit(false); };
                 // Clicking elsewhere applies the typed level, as Return does.
                 e.onFocusLost = [this] { commitEdit(true); };
             })
{
}

ChannelStrip::FaderValueBox::~FaderValueBox() = default;

juce::String ChannelStrip::FaderValueBox::valueText() const
{
    if (learnWaiting)
        return "CC?";
    const double level = fader.getValue();
    // Levels that would round to -96.0 are shown as the floor; -95.9 is still printed as a number.
    if (level <= -95.95)
        return "-inf";
    return juce::String(level, 1);
}

juce::String ChannelStrip::FaderValueBox::getTooltip()
{
    const auto own = juce::SettableTooltipClient::getTooltip();
    const auto note =
        learnWaiting && learnCommands != nullptr ? FaderMidi::keysOnlyNote(*learnCommands) : juce::String();
    return note.isEmpty() ? own : own.isEmpty() ? note : note + "\n" + own;
}

void ChannelStrip::FaderValueBox::showEditor()
{
    // Getting the editor creates it, so this must come before placeEditor, which does nothing
    // while no editor exists.
    auto& e = editor.get();
    placeEditor();
    e.setText(valueText(), juce::dontSendNotification);
    e.setVisible(true);
    e.grabKeyboardFocus();
    e.selectAll();
}

void ChannelStrip::FaderValueBox::commitEdit(bool apply)
{
    // Closing can take the focus away and call this again through onFocusLost; the second call
    // must find nothing to do.
    if (!editor.isOpen())
        return;
    // Read before the close, since the editor exists only while it is open.
    const auto text = editor.get().getText().trim().toLowerCase();
    editor.close();
    if (!apply || text.isEmpty())
        return;
    // The text is already in lower case, so "-i", "-inf" and "-Infinity" all mean the floor.
    if (text.startsWith("-i") || text == "inf")
    {
        fader.setValue(-96.0, juce::sendNotificationSync);
        return;
    }
    // Only a plain number (optionally with dB) is a level; "=-6" or "nan1" change nothing.
    if (const auto level = TypedNumber::parse(TypedNumber::withoutDbUnit(text), false))
        fader.setValue(juce::jlimit(-96.0, 6.0, *level), juce::sendNotificationSync);
}

void ChannelStrip::FaderValueBox::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;
    if (!e.mods.isAltDown())
    {
        // The box looks like a text box, so a click gives it the keys: left with the mixer, Ctrl+A
        // would select every strip and the level typed next would move all their faders.
        if (e.mods.isLeftButtonDown())
            showEditor();
        return;
    }
    // An Alt+click is a whole gesture of its own, as no press or release reaches the fader.
    fader.gesture.around([this] { fader.setValue(0.0, juce::sendNotificationSync); });
    if (A11y::screenReaderActive())
        A11y::announce(*this, "0.0 dB", false);
}

void ChannelStrip::FaderValueBox::mouseDoubleClick(const juce::MouseEvent&)
{
    showEditor();
}

void ChannelStrip::FaderValueBox::mouseWheelMove(const juce::MouseEvent& e,
                                                 const juce::MouseWheelDetails& wheel)
{
    // The fader applies its own rules for Shift, Ctrl and direction, so the wheel acts alike over
    // both. The event is converted because its position is relative to this box.
    fader.mouseWheelMove(e.getEventRelativeTo(&fader), wheel);
}

void ChannelStrip::FaderValueBox::paint(juce::Graphics& g)
{
    // The half-pixel inset puts the one-pixel outline on whole pixels, which keeps it sharp.
    const auto area = juce::Rectangle<float>(0.5f, 0.5f, (float) juce::jmax(0, getWidth() - 1),
                                             (float) juce::jmax(0, getHeight() - 1));
    const auto bg = Theme::sectionBg;
    g.setColour(juce::Colour((juce::uint8)(bg.getRed() / 1.4), (juce::uint8)(bg.getGreen() / 1.4),
                             (juce::uint8)(bg.getBlue() / 1.4), bg.getAlpha()));
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(Theme::textDim.withAlpha((juce::uint8) 0x80));
    g.drawRoundedRectangle(area, 3.0f, 1.0f);
    g.setColour(Theme::textBright);
    g.setFont(TessaroLookAndFeel::uiFont("Bold", 10.0f));
    g.drawFittedText(valueText(), getLocalBounds(), juce::Justification::centred, 1);
}

void ChannelStrip::FaderValueBox::resized()
{
    placeEditor();
}

void ChannelStrip::FaderValueBox::placeEditor()
{
    // Asking for the editor would create it, so a mere resize must check first.
    if (editor.exists())
        editor.get().setBounds(1, 1, juce::jmax(0, getWidth() - 2), juce::jmax(0, getHeight() - 2));
}

// ---------------------------------------------------------------------------------------------------------

FilterKnob::FilterKnob()
{
    setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
}

FilterKnob::~FilterKnob()
{
    // The editor's focus leaving as it goes is no news to whoever watches a knob that is going too.
    onFocusChange = nullptr;
    // Reset clears the pointer before it deletes the editor, so an endEdit called during the
    // deletion finds none and returns.
    editor.reset();
}

void FilterKnob::focusGained(FocusChangeType)
{
    if (onFocusChange)
        onFocusChange();
}

void FilterKnob::focusLost(FocusChangeType)
{
    if (onFocusChange)
        onFocusChange();
}

void FilterKnob::focusOfChildComponentChanged(FocusChangeType cause)
{
    juce::Slider::focusOfChildComponentChanged(cause);
    if (onFocusChange)
        onFocusChange();
}

void FilterKnob::mouseDown(const juce::MouseEvent& e)
{
    // A plain press starts a stepped drag. Alt and the right button go to juce::Slider, which sets
    // the off value on Alt+click; that change happens inside the call, so it runs under asUser.
    if (!e.mods.isAltDown() && !e.mods.isRightButtonDown())
        return beginStepDrag(e);
    asUser([&] { juce::Slider::mouseDown(e); });
}

void FilterKnob::mouseDrag(const juce::MouseEvent& e)
{
    asUser([&] { stepDrag(e); });
}

void FilterKnob::mouseUp(const juce::MouseEvent& e)
{
    // The press of a stepped drag never went to juce::Slider, so its release is kept from it too.
    // The flag falls before the hook runs, so the hook sees the drag as finished.
    if (dragging)
    {
        dragging = false;
        if (onDragEnd)
            onDragEnd();
        return;
    }
    juce::Slider::mouseUp(e);
}

void FilterKnob::mouseDoubleClick(const juce::MouseEvent&)
{
    beginEdit();
}

bool FilterKnob::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::returnKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
        !mods.isAltDown())
    {
        beginEdit();
        return true;
    }
    // asUser returns nothing, so the result comes out through a captured variable. Returning false
    // lets keys that are no step travel on to the parents.
    bool handled = false;
    asUser([&] { handled = KnobSteps::handleKey(*this, key); });
    return handled;
}

void FilterKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (!e.mods.isShiftDown())
        return juce::Component::mouseWheelMove(e, wheel);
    const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (delta == 0.0f)
        return juce::Component::mouseWheelMove(e, wheel);
    // Trackpads send many small deltas, which are summed until they make one step: 0.05 three
    // times gives 0.15, so the third event steps and the sum starts again at zero. A notched wheel
    // steps on every event.
    if (wheel.isSmooth)
    {
        wheelAccumulator += delta;
        if (std::abs(wheelAccumulator) < smoothWheelStep)
            return;
        wheelAccumulator = 0.0f;
    }
    const bool fine = e.mods.isCtrlDown();
    const double f = getValue();
    // The step is a share of the current frequency, so it feels even over the range: 50 Hz at 1000
    // Hz and 5 Hz at 100 Hz, or a fifth of that with Ctrl.
    double step = f * (fine ? 0.01 : 0.05);
    if (delta > 0.0f)
        step = -step;
    if (UserPreferences::at(*this).reverseWheel)
        step = -step;
    const double next = KnobSteps::stepValue(f, step, getMinimum(), getMaximum(), fine ? 0.1 : 1.0);
    asUser([&] { setValue(next, juce::sendNotificationSync); });
}

void FilterKnob::beginEdit()
{
    auto* parent = getParentComponent();
    // An editor that is still waiting for its deletion also counts as open here.
    if (parent == nullptr || editor != nullptr)
        return;
    editor = std::make_unique<juce::TextEditor>();
    editor->setMultiLine(false);
    editor->setFont(TessaroLookAndFeel::uiFont("Semibold", 11.0f));
    editor->setJustification(juce::Justification::centred);
    editor->setIndents(0, 0);
    editor->setColour(juce::TextEditor::backgroundColourId, Theme::topbarBg);
    editor->setColour(juce::TextEditor::outlineColourId, Theme::textDim.withAlpha((juce::uint8) 0x99));
    editor->setTitle(Lang::tr("Frequency in hertz"));
    editor->setDescription(
        Lang::tr("Type the frequency, for example 120 or 1.5k, or off. Return to set, Escape to cancel."));

    editor->setText(frequencyText(getValue()), juce::dontSendNotification);
    editor->onReturnKey = [this] { endEdit(true); };
    editor->onEscapeKey = [this] { endEdit(false); };
    editor->onFocusLost = [this] { endEdit(true); };
    // The editor is a child of the parent, not of the knob, because it may be wider than the knob
    // and would be clipped inside it.
    parent->addAndMakeVisible(*editor);
    // Centred on the knob: one 30 pixels wide at x 100 gets an editor 56 wide at 100 + (30 - 56) /
    // 2 = 87.
    const int w = juce::jmax(56, getWidth() + 10);
    editor->setBounds(getX() + (getWidth() - w) / 2, getY() + (getHeight() - 20) / 2, w, 20);
    editor->grabKeyboardFocus();
    editor->selectAll();
}

// "1.5k" loses its suffix and becomes 1.5 * 1000 = 1500, and "120 hz" becomes 120. The result is
// not limited to the knob's range; endEdit does that.
std::optional<double> FilterKnob::parseFrequency(const juce::String& typed) const
{
    auto text = typed.trim().toLowerCase();
    if (text == "off")
        return offValue();
    double scale = 1.0;
    if (text.endsWith("k"))
    {
        text = text.dropLastCharacters(1).trim();
        scale = 1000.0;
    }
    else if (text.endsWith("hz"))
    {
        text = text.dropLastCharacters(2).trim();
    }
    // A plain number only, so "nan1" or "=120" change nothing.
    const auto value = TypedNumber::parse(text, false);
    if (!value || *value * scale <= 0.0)
        return std::nullopt;
    return *value * scale;
}

juce::String FilterKnob::frequencyText(double f)
{
    if (f < 1000.0)
        return juce::String((int) std::round(f));
    auto text = juce::String(f / 1000.0, 2);
    // Two decimals are always printed, so the loop stops at the point at the latest and keeps the
    // zeros of the whole number: "10.00" becomes "10." and then "10k", while "1.50" becomes
    // "1.5k".
    while (text.endsWithChar('0'))
        text = text.dropLastCharacters(1);
    if (text.endsWithChar('.'))
        text = text.dropLastCharacters(1);
    return text + "k";
}

void FilterKnob::endEdit(bool apply)
{
    if (editor == nullptr || closing)
        return;
    // Stays raised until the editor is gone, so a loss of focus caused by setting the value or by
    // the deletion cannot apply the text twice.
    closing = true;
    const auto text = editor->getText();
    if (apply)
        if (const auto f = parseFrequency(text))
        {
            // Rounded to whole hertz and held in range: "5" gives 20 and "1.5k" gives 1500. Text
            // that names no frequency leaves the value alone.
            const double hz = juce::jlimit(20.0, 20000.0, (double) std::round(*f));
            asUser([&] { setValue(hz, juce::sendNotificationSync); });
        }
    // This runs inside the editor's own callbacks, so deleting the editor here would destroy an
    // object still in use. The deletion waits for a later message, and the safe pointer covers a
    // knob that is deleted before it arrives.
    juce::Component::SafePointer<FilterKnob> knob(this);
    juce::MessageManager::callAsync(
        [knob]
        {
            if (knob == nullptr)
                return;
            knob->editor.reset();
            knob->closing = false;
        });
}
