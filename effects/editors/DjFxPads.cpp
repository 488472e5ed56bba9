/*
 * Holds the table that the DJ FX editor is built from and the controls that play it. A row names
 * the parameters of a pad's switch, beat value, amount and choice, with -1 where the pad has none.
 * Beat values have two numberings: the parameter stores a choice index, while stepping and the
 * touch pad's x axis use a position in beatValueOrder, and beatValuePosition turns the first into
 * the second. FxPad switches one effect; TouchPad writes the values of the row at padIndex and
 * reads them back to draw.
 */
#include "effects/editors/DjFxPads.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/time-pitch-colour/DjFx.h"

#include <algorithm>
#include <cmath>

// clang-format off
const DjFxPadRow djFxPadRows[djFxPadCount] = {
    {"WOBBLE", DjFx::wobble, DjFx::wobbleRate, DjFx::wobbleDepth, -1, {}, {}, "",
     "A low-pass that sweeps with the beat (the wub). Value = the sweep speed, bar = how deep it sweeps."},
    {"GATER", DjFx::gater, DjFx::gaterRate, DjFx::gaterDepth, -1, {}, {}, "",
     "Chops the sound on the beat. Value = the chop length, bar = how deep it cuts."},
    {"REPEAT", DjFx::repeat, DjFx::repeatLength, -1, -1, {}, {}, "",
     "Repeats the last slice while it is on (stutter). Value = the slice length."},
    {"REVERSE", DjFx::reverse, DjFx::reverseLength, -1, -1, {}, {}, "",
     "Plays the last slice backwards, again and again. Value = the slice length."},
    {"CRUSH", DjFx::crush, -1, DjFx::crushAmount, DjFx::crushAmount, {25, 50, 85}, {"LO", "MID", "HI"},
     "Crush amount ", "Fewer bits and a lower sample rate. LO / MID / HI or the bar = how much."},
    {"CHORUS", DjFx::chorus, DjFx::chorusRate, DjFx::chorusDepth, -1, {}, {}, "",
     "Two voices that drift against each other, a wide moving sound. Value = the drift speed, bar = how deep."},
    {"FLANGER", DjFx::flanger, DjFx::flangerRate, DjFx::flangerDepth, -1, {}, {}, "",
     "The jet sweep: a very short delay that moves, with feedback. Value = the sweep length (1/4 = one bar), "
     "bar = how deep."},
    {"DELAY", DjFx::delay, DjFx::delayTime, DjFx::delayFeedback, -1, {}, {}, "",
     "An echo on the beat, bouncing left and right. The echoes keep going after the pad is let go. Value = "
     "the echo time, bar = feedback."},
    {"REVERB", DjFx::reverb, -1, DjFx::reverbAmount, DjFx::reverbSize, {0, 1, 2}, {"S", "M", "L"},
     "Reverb size ", "Adds a room. The tail keeps going after the pad is let go. S / M / L = the size, bar = "
     "how much."},
    {"PHASER", DjFx::phaser, DjFx::phaserRate, DjFx::phaserDepth, -1, {}, {}, "",
     "The swirl: notches that sweep up and down with the beat. Value = the sweep length (1/4 = one bar), bar "
     "= how wide."},
};
// clang-format on

namespace
{
constexpr juce::uint32 lampOn = 0xffffb43c, lampOff = 0xff1b1d20;
constexpr juce::uint32 padInk = 0xff7dffb0, padBackground = 0xff0f2219;

void announceIfReading(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(from, text, false);
}

juce::String choiceText(const InsertEffect& effect, int param, int index)
{
    // Splits the parameter's choices text on each call; an index past its end gives an empty
    // string.
    return juce::StringArray::fromTokens(effect.paramInfo(param).choices, "|", "")[index];
}
} // namespace

int beatChoiceOf(float value) noexcept
{
    // Rounds to the nearest index and keeps it in range: 6.6 becomes 7 and -1 becomes 0.
    return std::clamp((int) std::floor(value + 0.5f), 0, beatValueCount - 1);
}

int beatValuePosition(float value) noexcept
{
    const int choice = beatChoiceOf(value);
    for (int p = 0; p < beatValueCount; ++p)
        if (beatValueOrder[p] == choice)
            return p;
    // Reached when beatValueOrder does not hold the choice, so that callers still get a position
    // to work from.
    return 7;
}

juce::String beatValueText(const InsertEffect& effect, int param)
{
    return choiceText(effect, param, beatChoiceOf(effect.getParam(param)));
}

// ---------------------------------------------------------------------------------------------------
FxPad::FxPad(InsertEffect& e, int param, const juce::String& name)
    : juce::TextButton(name), effect(e), onParam(param)
{
    setName(name);
    onClick = [this]
    {
        // A mouse release arrives here with pressEngaged still set. A click from the keyboard
        // comes without a mouseDown, so it falls through and toggles the effect even in Hold mode.
        if (pressEngaged && isHoldMode())
            return; // the release switches it off
        engage(effect.getParam(onParam) < 0.5f);
    };
}

bool FxPad::isHoldMode() const noexcept
{
    return effect.getParam(DjFx::padMode) < 0.5f;
}

void FxPad::engage(bool on)
{
    // The write goes first because onEngage reads the state back from the effect: in the editor it
    // runs refreshPads, which lights the pad.
    EffectEdit::write(effect, onParam, on ? 1.0f : 0.0f);
    announceIfReading(*this, getButtonText() + Lang::tr(on ? " on" : " off"));
    if (onEngage)
        onEngage();
}

void FxPad::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return; // MIDI learn's
    // Selection comes before the switch, so the touch pad already shows this row when the effect
    // comes on.
    if (onPress)
        onPress();
    if (isHoldMode())
    {
        // Records that this press switched the effect on, so that the release switches it off even
        // if the mode has changed to Latch meanwhile.
        pressEngaged = true;
        engage(true);
    }
    juce::TextButton::mouseDown(e);
}

void FxPad::mouseUp(const juce::MouseEvent& e)
{
    // The base call has to come first: it fires onClick, which looks at pressEngaged. With the
    // flag cleared and the effect already off, that click would switch it on again.
    juce::TextButton::mouseUp(e);
    if (pressEngaged)
    {
        pressEngaged = false;
        engage(false);
    }
}

void FxPad::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    juce::TextButton::paintButton(g, highlighted, down);
    // The lamp sits in a 16 px box in the top right corner, inset by 4.5 px, which leaves a 7 px
    // circle. On a smaller button the box shrinks with it, and the lamp's size stops at 0.
    const int lampW = std::min(getWidth(), 16), lampH = std::min(getHeight(), 16);
    const juce::Rectangle<float> lamp((float) (getWidth() - lampW) + 4.5f, 4.5f,
                                      (float) std::max(lampW - 9, 0), (float) std::max(lampH - 9, 0));
    g.setColour(juce::Colour(getToggleState() ? lampOn : lampOff));
    g.fillEllipse(lamp);
}

// ---------------------------------------------------------------------------------------------------
TouchPad::TouchPad(InsertEffect& e) : effect(e)
{
    // Without focus the arrow keys would not reach keyPressed.
    setWantsKeyboardFocus(true);
    setTitle(Lang::tr("Touch pad"));
    setTooltip(Lang::tr("Touch pad of the selected effect: left / right = beat value, up / down = amount. In "
                        "Hold mode touching it also switches the effect on. Keys: arrows."));
}

const DjFxPadRow& TouchPad::row() const noexcept
{
    // The clamp keeps an out-of-range padIndex inside the table.
    return djFxPadRows[std::clamp(padIndex, 0, djFxPadCount - 1)];
}

// The common end of an edit, called after the writes so that the pad and its owner both read the
// new values.
void TouchPad::changed()
{
    refresh();
    if (onChange)
        onChange();
}

void TouchPad::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    mouseIsDown = true;
    if (effect.getParam(DjFx::padMode) < 0.5f)
    {
        // Makes mouseUp switch the effect off again, whatever the mode is by then. In Latch mode a
        // touch only moves the values.
        engagedByTouch = true;
        EffectEdit::write(effect, row().onParam, 1.0f);
    }
    applyPosition(e.position);
}

void TouchPad::mouseDrag(const juce::MouseEvent& e)
{
    applyPosition(e.position);
}

void TouchPad::mouseUp(const juce::MouseEvent&)
{
    mouseIsDown = false;
    if (engagedByTouch)
    {
        engagedByTouch = false;
        EffectEdit::write(effect, row().onParam, 0.0f);
    }
    changed();
}

void TouchPad::applyPosition(juce::Point<float> p)
{
    // The 10 px margin is the thumb's radius, so the thumb stays inside at both ends. At width
    // 342, x = 171 gives nx = 0.5 and position 8 of 16. The max with 1 keeps a tiny pad from
    // dividing by zero.
    const float nx = std::clamp((p.x - 10.0f) / (float) std::max(getWidth() - 20, 1), 0.0f, 1.0f);
    const float ny = std::clamp((p.y - 10.0f) / (float) std::max(getHeight() - 20, 1), 0.0f, 1.0f);
    const auto& r = row();
    if (r.beatParam >= 0)
        EffectEdit::write(effect, r.beatParam,
                          (float) beatValueOrder[std::clamp(juce::roundToInt(nx * 16.0f), 0, 16)]);
    // The top is 100 %, since y grows downwards: at height 176, y = 49 gives ny = 0.25 and an
    // amount of 75.
    if (r.amountParam >= 0)
        EffectEdit::write(effect, r.amountParam, (float) juce::roundToInt((1.0f - ny) * 100.0f));
    changed();
}

// The inverse of applyPosition, worked from the parameters and not from the mouse, so the thumb
// snaps to the stored beat value. An axis without a parameter keeps the thumb in its middle.
juce::Point<float> TouchPad::thumbPosition(juce::Rectangle<float> area) const
{
    const auto& r = row();
    const float fx = r.beatParam < 0 ? 0.5f : (float) beatValuePosition(effect.getParam(r.beatParam)) / 16.0f;
    const float fy = r.amountParam < 0 ? 0.5f : 1.0f - effect.getParam(r.amountParam) / 100.0f;
    return {area.getX() + 10.0f + (area.getWidth() - 20.0f) * fx,
            area.getY() + 10.0f + (area.getHeight() - 20.0f) * fy};
}

juce::String TouchPad::valueText() const
{
    const auto& r = row();
    juce::StringArray parts;
    if (r.beatParam >= 0)
        parts.add(beatValueText(effect, r.beatParam));
    if (r.amountParam >= 0)
        parts.add(juce::String(juce::roundToInt(effect.getParam(r.amountParam))) + " %");
    // Joining the parts leaves no stray gap when the row has just one of the two values.
    return parts.joinIntoString("  ");
}

void TouchPad::refresh()
{
    setDescription(Lang::tr(row().name) + " " + valueText());
    repaint();
}

bool TouchPad::keyPressed(const juce::KeyPress& key)
{
    const auto& r = row();
    const int code = key.getKeyCode();
    // An arrow whose parameter the row lacks ends in the last else and returns false, which lets
    // JUCE offer the key to the parent: up and down on REPEAT, for example, or left and right on
    // CRUSH.
    if ((code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) && r.beatParam >= 0)
    {
        const int p = beatValuePosition(effect.getParam(r.beatParam));
        const int next = std::clamp(p + (code == juce::KeyPress::leftKey ? -1 : 1), 0, 16);
        EffectEdit::write(effect, r.beatParam, (float) beatValueOrder[next]);
    }
    else if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && r.amountParam >= 0)
    {
        const float step = key.getModifiers().isShiftDown() ? 10.0f : 1.0f;
        // Rounding first puts the steps on whole numbers: 49.6 becomes 50, then 51 with the up
        // key, or 60 with Shift.
        const float amount = std::round(effect.getParam(r.amountParam));
        EffectEdit::write(effect, r.amountParam,
                          std::clamp(amount + (code == juce::KeyPress::upKey ? step : -step), 0.0f, 100.0f));
    }
    else
        return false;

    announceIfReading(*this, valueText());
    changed();
    return true;
}

void TouchPad::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const juce::Colour ink(padInk);
    g.setColour(juce::Colour(padBackground));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);

    g.setColour(ink.withAlpha((juce::uint8) 0x1f));
    for (int i = 1; i <= 3; ++i)
    {
        g.fillRect((int) ((float) i * (float) w * 0.25f), 0, 1, h);
        g.fillRect(0, (int) ((float) i * (float) h * 0.25f), w, 1);
    }

    const auto& r = row();
    const auto labels = getLocalBounds().reduced(6);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.setColour(ink.withAlpha((juce::uint8) 0xb2));
    if (r.beatParam >= 0)
    {
        // 16 and 9 are choice indexes, not positions in beatValueOrder, so they depend on the
        // order of the names in the parameter's choices text.
        g.drawText(choiceText(effect, r.beatParam, 16), labels, juce::Justification::bottomLeft, false);
        g.drawText(choiceText(effect, r.beatParam, 9), labels, juce::Justification::bottomRight, false);
    }
    if (r.amountParam >= 0)
        g.drawText(Lang::tr("AMOUNT"), labels, juce::Justification::topLeft, false);
    g.setColour(ink);
    g.drawText(valueText(), labels, juce::Justification::topRight, false);

    const auto centre = thumbPosition(getLocalBounds().toFloat());
    const juce::Rectangle<float> thumb(centre.x - 10.0f, centre.y - 10.0f, 20.0f, 20.0f);
    // mouseDown sets the flag and mouseUp clears it before they ask for a repaint, so the thumb is
    // more solid during a touch.
    g.setColour(ink.withAlpha(mouseIsDown ? 0.45f : 0.22f));
    g.fillEllipse(thumb);
    g.setColour(ink);
    g.drawEllipse(thumb, 2.0f);
}

// ---------------------------------------------------------------------------------------------------
void Painted::paint(juce::Graphics& g)
{
    // Draws nothing until an owner sets paintFn. The area starts at 0, 0, so the callback need not
    // know where the component sits in its parent.
    if (paintFn)
        paintFn(g, getLocalBounds().toFloat());
}
