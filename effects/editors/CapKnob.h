#pragma once

#include "effects/framework/ui/EffectKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A Channel Strip knob drawn like the coloured cap of a console knob: a black ring, the cap and a
    pointer that is dark on light caps and white on dark ones. Everything else is the EffectKnob's.
    Thread: message
*/
class CapKnob : public EffectKnob
{
public:
    CapKnob(const ParamInfo& param, juce::Colour cap);
    ~CapKnob() override;

    void paint(juce::Graphics& g) override;

    /** The pointer colour for a cap: dark on a cap brighter than 0.55 (perceived), else white. */
    static juce::Colour pointerColourFor(juce::Colour cap) noexcept;
    /** The cap as drawn while the knob or a parent is disabled. */
    static juce::Colour disabledCap(juce::Colour cap) noexcept;

    juce::Colour capColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CapKnob)
};

/** The printed scale around a knob: each mark's label on an ellipse at the knob's pointer angle for the
    mark's value. Ignores the mouse and is hidden from screen readers.
    Thread: message
*/
class ScaleMarks : public juce::Component
{
public:
    struct Mark
    {
        double value;
        const char* label;
    };

    ScaleMarks(EffectKnob& knob, std::vector<Mark> marks);

    void paint(juce::Graphics& g) override;

    /** The 28 x 10 box the mark's label is drawn in, in the scale's coordinates. */
    juce::Rectangle<float> labelBox(const Mark& mark) const;

    const std::vector<Mark>& marks() const noexcept { return markList; }

private:
    EffectKnob* knob;
    std::vector<Mark> markList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScaleMarks)
};

/** One knob of the Channel Strip editor with its scale and two labels; the editor places and fills them. */
struct CapKnobCell
{
    CapKnobCell(const ParamInfo& param, juce::Colour cap, std::vector<ScaleMarks::Mark> marks);

    CapKnob knob;
    ScaleMarks scale;
    juce::Label valueLabel, nameLabel;
    int paramIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CapKnobCell)
};

/** The printed marks of a Channel Strip parameter's knob: five, or none for a parameter without a knob
    scale. */
std::vector<ScaleMarks::Mark> stripScaleMarks(int paramIndex);
