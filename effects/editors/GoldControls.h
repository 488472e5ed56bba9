#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/GoldStyle.h"
#include "effects/framework/ui/EffectKnob.h"

#include <functional>

class InsertEffect;

/** The controls of the hand-made editors in the dark gold style, each bound to one parameter of one
    effect: a user action writes the value into the effect (limited to the parameter's range),
    refreshes the control and then calls the owner's callback. The owner refreshes them when values
    change from elsewhere.
    Thread: message
*/
namespace goldui
{
/** A knob with its caption and value text below it. Not a component: place() puts the three parts
    into the editor. */
struct Knob
{
    Knob(InsertEffect& effect, int paramIndex, const juce::String& caption);

    /** The knob size x size at (cx - size / 2, top), the caption and the value text under it. */
    void place(juce::Component& editor, int cx, int top, int size);

    /** Shows the effect's current value without change notifications. */
    void refreshValue();

    InsertEffect& effect;
    int paramIndex;
    EffectKnob knob;
    juce::Label nameLabel, valueLabel;
    std::function<void()> onChange;
    /** The value text; the parameter's own text when empty. */
    std::function<juce::String(float)> formatValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
};

/** A row of radio-style text buttons, one per choice of a choice parameter. */
struct ChoiceButtons
{
    /** Makes one button per choice, visible in the parent. */
    static void build(ChoiceButtons& row, juce::Component& parent, InsertEffect& effect, int paramIndex,
                      const juce::StringArray& choices, const juce::String& tooltip);

    /** Places the buttons side by side in the rectangle, gap px apart. */
    void layout(juce::Rectangle<int> area, int gap);

    /** Turns on the button of the parameter's current choice (none when the value is outside). */
    void refresh(InsertEffect& effect, int paramIndex);

    juce::OwnedArray<juce::TextButton> buttons;
    std::function<void()> onChange;
};

/** Styles the button and binds it to a two-state parameter; `changed` (may be empty) runs after a
    click. */
void bindToggle(juce::TextButton& button, InsertEffect& effect, int paramIndex, const juce::String& text,
                const juce::String& tooltip, std::function<void()> changed);
} // namespace goldui
