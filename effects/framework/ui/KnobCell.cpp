/*
 * Ties an EffectKnob to a value reached through the functions get and set, with a name label above
 * and a value label below. A change by the user runs through onValueChange into set, then to the
 * screen reader and the value label. A change made elsewhere comes in when the owner calls
 * syncFromModel, which moves the knob without calling set. Both functions are called unchecked, so
 * neither may be empty.
 */
#include "effects/framework/ui/KnobCell.h"

#include "app/A11y.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"

#include <cmath>

// knob is built from the member info, which is declared before it and so is already initialised.
KnobCell::KnobCell(Bind bind, const juce::String& t, const juce::String& labelText)
    : get(std::move(bind.get)), set(std::move(bind.set)), info(bind.info), knob(info), title(t)
{
    addAndMakeVisible(knob);
    for (auto* label : {&nameLabel, &valueLabel})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setInterceptsMouseClicks(false, false);
        label->setAccessible(false);
        addAndMakeVisible(*label);
    }
    nameLabel.setText(labelText.isNotEmpty() ? labelText : juce::String(info.name),
                      juce::dontSendNotification);
    nameLabel.setFont(TessaroLookAndFeel::uiFont("Regular", 13.0f));
    valueLabel.setFont(TessaroLookAndFeel::uiFont("Bold", 13.0f));
    lookAndFeelChanged();

    knob.setTitle(title);
    knob.setValue(get(), juce::dontSendNotification);
    knob.onValueChange = [this]
    {
        if (!syncing)
        {
            set((float) knob.getValue());
            // A mouse drag announces once, when it ends; wheel and keys at once.
            if (!knob.isMouseButtonDown())
                announceValue();
        }
        updateValueLabel();
    };
    knob.onDragEnd = [this] { announceValue(); };
    setSize(66, 78);
    updateValueLabel();
}

void KnobCell::lookAndFeelChanged()
{
    // The labels hold their colours, so a theme chosen while the window is open reaches them here.
    nameLabel.setColour(juce::Label::textColourId, Theme::textNormal);
    valueLabel.setColour(juce::Label::textColourId, Theme::textBright);
}

void KnobCell::announceValue()
{
    if (A11y::screenReaderActive())
        A11y::announce(*this, title + " " + knob.getTextFromValue(knob.getValue()), false);
}

void KnobCell::resized()
{
    const int W = getWidth();
    nameLabel.setBounds(0, 0, W, 16);
    knob.setBounds((W - 44) / 2, 17, 44, 44);
    valueLabel.setBounds(0, 61, W, 16);
}

void KnobCell::updateValueLabel()
{
    valueLabel.setText(knob.getTextFromValue(knob.getValue()), juce::dontSendNotification);
}

void KnobCell::syncFromModel()
{
    const float a = get();
    // get returns a float while the knob holds a double, so the tolerance keeps rounding noise,
    // such as 0.1f against 0.1, from counting as a change.
    if (std::abs(knob.getValue() - a) > 0.0001)
    {
        syncing = true;
        knob.setValue(a, juce::dontSendNotification);
        syncing = false;
        // The knob was set without a notification, so the label is refreshed here.
        updateValueLabel();
    }
}
