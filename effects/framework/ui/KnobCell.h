#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/ui/EffectKnob.h"

#include <functional>

/** A value a knob cell shows and changes, and how to describe it. */
struct Bind
{
    std::function<float()> get;
    std::function<void(float)> set;
    ParamInfo info;
};

/** A labelled knob bound to a value through two functions: name above, value text below, 66 x 78.
    Thread: message
*/
class KnobCell : public juce::Component
{
public:
    KnobCell(Bind bind, const juce::String& title, const juce::String& labelText);

    /** Follows the bound value when it changed elsewhere, without writing it back. */
    void syncFromModel();
    void resized() override;
    void lookAndFeelChanged() override;

    std::function<float()> get;
    std::function<void(float)> set;
    ParamInfo info;
    EffectKnob knob;
    juce::Label nameLabel, valueLabel;
    juce::String title;

private:
    void updateValueLabel();
    void announceValue();

    bool syncing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KnobCell)
};
