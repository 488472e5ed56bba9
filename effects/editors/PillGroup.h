#pragma once

#include "effects/editors/FaderMidiParamClicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class InsertEffect;

/** A row of text buttons, one per choice of a parameter, of which the one the parameter rounds to is
    lit. A click writes the choice's index through the one write path, tells a screen reader the pill's
    title and calls the row's `afterClick`. Each pill answers a right click with the parameter's learn
    menu. The effect and the clicker must outlive the group.
    Thread: message
*/
struct PillGroup
{
    /** Pills for the texts laid out in the area, 4 px apart: ((w - 4 n + 4) / n) wide each. Their
        accessible titles are the row's name, a blank and the pill's text. */
    PillGroup(InsertEffect& effect, FaderMidi::ParamClicker& clicker, juce::Component& parent, int paramIndex,
              const juce::StringArray& texts, juce::Rectangle<int> area, const juce::String& name,
              juce::Colour onColour);
    ~PillGroup();

    /** Lights the pill the parameter rounds to, without notification. */
    void refresh();

    InsertEffect& effect;
    const int paramIndex;
    juce::OwnedArray<juce::TextButton> pills;
    std::function<void()> afterClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PillGroup)
};

/** Speaks the text from the component's window when a screen reader runs and the text is not empty (medium
    priority). */
void announceToReader(const juce::Component& from, const juce::String& text);
