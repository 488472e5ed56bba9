/*
 * Binds knobs, rows of choice buttons and toggle buttons to effect parameters by index. A user
 * action goes through EffectEdit::write, then the control is updated, and the owner's callback
 * runs last, so it finds both already current. Updates pass dontSendNotification, which keeps a
 * refresh from causing another write. The click handlers hold references to the effect and to
 * their row or button, so these must stay alive and in place as long as the buttons can be
 * clicked.
 */
#include "effects/editors/GoldControls.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/framework/InsertEffect.h"
#include "effects/layouts/ConsoleKnobSkin.h"

#include <cmath>

namespace goldui
{
namespace
{
void styleLabel(juce::Label& label, float height, juce::Colour colour)
{
    label.setFont(TessaroLookAndFeel::uiFont("Bold", height));
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(juce::Justification::centred);
    label.setInterceptsMouseClicks(false, false);
    // The knob speaks for the whole cell.
    label.setAccessible(false);
}
} // namespace

Knob::Knob(InsertEffect& e, int index, const juce::String& caption)
    : effect(e), paramIndex(index), knob(e.paramInfo(index))
{
    knob.onValueChange = [this]
    {
        const auto& info = effect.paramInfo(paramIndex);
        EffectEdit::write(effect, paramIndex,
                          (float) juce::jlimit((double) info.min, (double) info.max, knob.getValue()));
        // Reads the value back, so the knob and its text show what the effect holds now.
        refreshValue();
        if (onChange)
            onChange();
    };
    ConsoleKnobSkin::apply(knob);
    nameLabel.setText(caption, juce::dontSendNotification);
    styleLabel(nameLabel, 10.5f, captionGrey);
    styleLabel(valueLabel, 11.5f, lightInk);
    // formatValue is still empty here, so the first text is the parameter's own; an owner that
    // sets formatValue later has to call refreshValue() again.
    refreshValue();
}

void Knob::place(juce::Component& editor, int cx, int top, int size)
{
    // Everything is centred on cx: with cx 100 and size 50 the knob spans x 75 to 125 and both
    // texts 55 to 145.
    knob.setBounds(cx - size / 2, top, size, size);
    nameLabel.setBounds(cx - 45, top + size + 1, 90, 13);
    valueLabel.setBounds(cx - 45, top + size + 14, 90, 14);
    editor.addAndMakeVisible(knob);
    editor.addAndMakeVisible(nameLabel);
    editor.addAndMakeVisible(valueLabel);
}

void Knob::refreshValue()
{
    const float v = effect.getParam(paramIndex);
    knob.setValue(v, juce::dontSendNotification);
    valueLabel.setText(formatValue ? formatValue(v) : formatParamValue(effect.paramInfo(paramIndex), v),
                       juce::dontSendNotification);
}

void ChoiceButtons::build(ChoiceButtons& row, juce::Component& parent, InsertEffect& effect, int paramIndex,
                          const juce::StringArray& choices, const juce::String& tooltip)
{
    const auto& info = effect.paramInfo(paramIndex);
    const auto paramName = juce::String::fromUTF8(info.name);
    for (int i = 0; i < choices.size(); ++i)
    {
        auto* button = row.buttons.add(new juce::TextButton(choices[i]));
        styleButton(*button);
        button->setTitle(paramName + " " + choices[i]);
        button->setTooltip(tooltip);
        button->onClick = [&row, &effect, paramIndex, i, button]
        {
            const auto& p = effect.paramInfo(paramIndex);
            // Choice i is stored as min + i, capped at max: with a range of 0 to 2, button 1
            // writes 1.
            EffectEdit::write(effect, paramIndex, juce::jmin(p.min + (float) i, p.max));
            A11y::announce(*button, button->getTitle(), false);
            row.refresh(effect, paramIndex);
            if (row.onChange)
                row.onChange();
        };
        parent.addAndMakeVisible(button);
    }
}

void ChoiceButtons::layout(juce::Rectangle<int> area, int gap)
{
    const int n = buttons.size();
    // An empty row would divide by zero below.
    if (n == 0)
        return;
    // Whole pixels only: 202 px with three buttons and a gap of 4 gives 194 / 3 = 64 each, and 2
    // px stay free at the right.
    const int w = (area.getWidth() - gap * (n - 1)) / n;
    for (int i = 0; i < n; ++i)
        buttons[i]->setBounds(area.getX() + (gap + w) * i, area.getY(), w, area.getHeight());
}

void ChoiceButtons::refresh(InsertEffect& effect, int paramIndex)
{
    // std::lround rounds halves away from zero.
    const long a = std::lround(effect.getParam(paramIndex) - effect.paramInfo(paramIndex).min);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setToggleState(a == i, juce::dontSendNotification);
}

void bindToggle(juce::TextButton& button, InsertEffect& effect, int paramIndex, const juce::String& text,
                const juce::String& tooltip, std::function<void()> changed)
{
    styleButton(button);
    button.setButtonText(text);
    button.setTitle(juce::String::fromUTF8(effect.paramInfo(paramIndex).name));
    button.setTooltip(tooltip);
    button.onClick = [&button, &effect, paramIndex, changed = std::move(changed)]
    {
        // The new state comes from the parameter, not from the button's light, which may be out of
        // date. Exactly 0.5 counts as on, so a click then switches off.
        const bool switchOn = effect.getParam(paramIndex) < 0.5f;
        EffectEdit::write(effect, paramIndex, switchOn ? 1.0f : 0.0f);
        button.setToggleState(switchOn, juce::dontSendNotification);
        A11y::announce(button, button.getTitle() + (switchOn ? Lang::tr(" on") : Lang::tr(" off")), false);
        if (changed)
            changed();
    };
}
} // namespace goldui
