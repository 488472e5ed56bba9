/*
 * Ties a knob and two labels to one parameter. User moves go from the knob through
 * EffectEdit::write to the value text and then onChange; refresh carries values the other way,
 * silently, so nothing is written back.
 */
#include "effects/editors/ParamKnobCell.h"

#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"

ParamKnobCell::ParamKnobCell(InsertEffect& e, int index, juce::Component& parent, Style style)
    : effect(e), paramIndex(index), knob(e.paramInfo(index))
{
    const auto& info = effect.paramInfo(paramIndex);
    // Set without notification, as building the cell must not write to the parameter.
    knob.setValue(effect.getParam(paramIndex), juce::dontSendNotification);
    knob.setTitle(info.name);
    knob.onValueChange = [this]
    {
        const double v = knob.getValue();
        const auto& record = EffectEdit::write(effect, paramIndex, (float) v);
        valueLabel.setText(formatParamValue(record, v), juce::dontSendNotification);
        if (onChange)
            onChange();
    };
    parent.addAndMakeVisible(knob);

    for (auto* label : {&valueLabel, &nameLabel})
    {
        label->setJustificationType(juce::Justification::centred);
        // Clicks on the texts fall through to whatever lies beneath them.
        label->setInterceptsMouseClicks(false, false);
        label->setAccessible(false);
        label->setBorderSize({});
        parent.addAndMakeVisible(*label);
    }
    valueLabel.setFont(juce::Font(style.valueHeight).withTypefaceStyle("Semibold"));
    valueLabel.setColour(juce::Label::textColourId, Theme::textNormal);
    nameLabel.setText(juce::String(info.name).toUpperCase(), juce::dontSendNotification);
    nameLabel.setFont(juce::Font(style.nameHeight).withTypefaceStyle("Bold"));
    nameLabel.setColour(juce::Label::textColourId, Theme::textDim);
    valueLabel.setText(formatParamValue(info, effect.getParam(paramIndex)), juce::dontSendNotification);
}

ParamKnobCell::~ParamKnobCell()
{
    // Both callbacks go first, so nothing that happens while the members are destroyed can call
    // into this cell.
    onChange = nullptr;
    knob.onValueChange = nullptr;
}

void ParamKnobCell::refresh()
{
    const float v = effect.getParam(paramIndex);
    // While the user holds the knob, its own callback keeps the text current; moving it here would
    // fight the drag.
    if (knob.isMouseButtonDown())
        return;
    knob.setValue(v, juce::dontSendNotification);
    valueLabel.setText(formatParamValue(effect.paramInfo(paramIndex), v), juce::dontSendNotification);
}
