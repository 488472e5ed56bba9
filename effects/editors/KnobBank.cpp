/*
 * Builds knobs with two labels straight into the parent component and ties each to an effect
 * parameter. A knob move goes into the effect, then into the value label, then to onChange;
 * refreshValues carries values the other way without notifying. Set valueText before add, since
 * the knob's own text function is installed only if it exists by then.
 */
#include "effects/editors/KnobBank.h"

#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"

#include <algorithm>
#include <cmath>

KnobBank::KnobBank(InsertEffect& e, juce::Component& p) : effect(e), parent(p) {}

KnobBank::~KnobBank()
{
    // The knobs go first because their callbacks capture this bank and use both functions.
    cells.clear();
    onChange = nullptr;
    valueText = nullptr;
}

juce::String KnobBank::textFor(int paramIndex, double value) const
{
    if (valueText)
        return valueText(paramIndex, value);
    return formatParamValue(effect.paramInfo(paramIndex), value);
}

void KnobBank::add(int paramIndex, juce::Rectangle<int> area)
{
    const auto& info = effect.paramInfo(paramIndex);
    auto* cell = cells.add(new Cell(info));
    cell->paramIndex = paramIndex;
    auto& knob = cell->knob;
    knob.setValue(effect.getParam(paramIndex), juce::dontSendNotification);
    knob.setTitle(info.name);
    if (valueText)
        knob.valueTextFn = [this, paramIndex](double v) { return valueText(paramIndex, v); };
    // Capturing the cell pointer is sound as the array grows, because OwnedArray moves only
    // pointers, not the cells.
    knob.onValueChange = [this, cell]
    {
        const double v = cell->knob.getValue();
        EffectEdit::write(effect, cell->paramIndex, (float) v);
        cell->valueLabel.setText(textFor(cell->paramIndex, v), juce::dontSendNotification);
        if (onChange)
            onChange(cell->paramIndex);
    };
    parent.addAndMakeVisible(knob);

    for (auto* label : {&cell->valueLabel, &cell->nameLabel})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setInterceptsMouseClicks(false, false);
        label->setAccessible(false);
        parent.addAndMakeVisible(*label);
    }
    cell->valueLabel.setText(textFor(paramIndex, effect.getParam(paramIndex)), juce::dontSendNotification);
    cell->valueLabel.setFont(juce::Font(10.0f).withTypefaceStyle("Semibold"));
    cell->valueLabel.setColour(juce::Label::textColourId, Theme::textNormal);
    cell->nameLabel.setText(juce::String(info.name).toUpperCase(), juce::dontSendNotification);
    cell->nameLabel.setFont(juce::Font(9.0f).withTypefaceStyle("Bold"));
    cell->nameLabel.setColour(juce::Label::textColourId, Theme::textDim);

    constexpr int knobSize = 44;
    // An area lower than the knob centres it vertically: at height 40 it starts 2 px above the
    // area.
    const int top =
        area.getHeight() < knobSize ? area.getY() + (area.getHeight() - knobSize) / 2 : area.getY();
    knob.setBounds(area.getX() + (area.getWidth() - knobSize) / 2, top, knobSize, knobSize);
    int y = top + knobSize;
    const auto take = [&](int wanted)
    {
        // Labels get only the height that is left. At height 60 the value label gets its 13 px and
        // the name label 1; the clamp at 0 prevents negative heights.
        const int h = std::clamp(area.getBottom() - y, 0, wanted);
        const int at = y;
        y += h;
        return juce::Rectangle<int>(area.getX(), at, area.getWidth(), h);
    };
    take(2);
    cell->valueLabel.setBounds(take(13));
    cell->nameLabel.setBounds(take(12));
}

void KnobBank::refreshValues()
{
    for (auto* cell : cells)
    {
        const auto& info = effect.paramInfo(cell->paramIndex);
        // A negative enableParam means the knob depends on nothing. Otherwise the float value is
        // rounded before the comparison, so 1.0 matches an enableValue of 1.
        const bool active =
            info.enableParam < 0 || juce::roundToInt(effect.getParam(info.enableParam)) == info.enableValue;
        const double v = effect.getParam(cell->paramIndex);
        // Without dontSendNotification this would run onValueChange and write the value back into
        // the effect.
        cell->knob.setValue(v, juce::dontSendNotification);
        cell->valueLabel.setText(textFor(cell->paramIndex, v), juce::dontSendNotification);
        cell->knob.setEnabled(active);
        const float alpha = active ? 1.0f : 0.4f;
        cell->knob.setAlpha(alpha);
        cell->valueLabel.setAlpha(alpha);
        cell->nameLabel.setAlpha(alpha);
    }
}
