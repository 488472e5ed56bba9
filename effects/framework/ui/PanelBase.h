#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/ui/EffectUi.h"

/** The accent of a catalogue kind: its category colour ("- Empty -" above the catalogue). */
juce::Colour accentColourForType(int type);

/** A panel shown inside an FX Chain slot under the slot's header, for one catalogue kind. The slot asks
    it how tall it wants to be.
    Thread: message
*/
class PanelBase : public juce::Component, public EffectUi::AccentSource
{
public:
    explicit PanelBase(int kind) : type(kind) {}

    virtual int heightForWidth(int width) = 0;

    juce::Colour accentColour() override { return accentColourForType(type); }

    const int type;
};
