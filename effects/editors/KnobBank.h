#pragma once

#include "effects/framework/ui/EffectKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class InsertEffect;

/** Labelled knobs for chosen parameters of one effect, placed where a hand-made editor says: each knob
    writes its parameter (clamped to the range) and shows the value and the parameter name below it.
    The effect must outlive the bank; the parent must outlive it too.
    Thread: message
*/
class KnobBank
{
public:
    struct Cell
    {
        explicit Cell(const ParamInfo& param) : knob(param) {}

        EffectKnob knob;
        juce::Label valueLabel, nameLabel;
        int paramIndex = -1;
    };

    KnobBank(InsertEffect& effect, juce::Component& parent);
    ~KnobBank();

    /** A knob for the parameter laid out in the area (parent coordinates): the 44 px knob centred at the
        top, then the value and name labels. */
    void add(int paramIndex, juce::Rectangle<int> area);

    /** Brings every knob and label in line with the effect's values and the enabling parameters. */
    void refreshValues();

    int size() const noexcept { return cells.size(); }
    Cell& cell(int i) noexcept { return *cells[i]; }

    /** The text under a knob for a value; formatParamValue when empty. Set before the first add. */
    std::function<juce::String(int, double)> valueText;
    /** After a knob move was written into the effect, with the parameter index. */
    std::function<void(int)> onChange;

private:
    juce::String textFor(int paramIndex, double value) const;

    InsertEffect& effect;
    juce::Component& parent;
    juce::OwnedArray<Cell> cells;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KnobBank)
};
