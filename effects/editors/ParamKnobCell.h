#pragma once

#include "effects/framework/ui/EffectKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class InsertEffect;

/** One knob of a hand-made editor with its value text and its upper-cased parameter name below: the
    knob writes its parameter through the one write path and rewrites the value text; `onChange` runs
    after that. The editor places the three parts itself. The effect must outlive the cell.
    Thread: message
*/
class ParamKnobCell
{
public:
    /** Fonts and sizes of the two texts. */
    struct Style
    {
        float valueHeight = 11.0f;
        float nameHeight = 10.0f;
    };

    ParamKnobCell(InsertEffect& effect, int paramIndex, juce::Component& parent, Style style);
    ~ParamKnobCell();

    /** Moves the knob and the value text to the parameter's value without notification. */
    void refresh();

    InsertEffect& effect;
    const int paramIndex;
    EffectKnob knob;
    juce::Label valueLabel, nameLabel;
    std::function<void()> onChange;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParamKnobCell)
};
