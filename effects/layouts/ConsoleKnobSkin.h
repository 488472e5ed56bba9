#pragma once

#include "effects/framework/ui/EffectKnob.h"

/** The knob skin that the gold-style editors share with the Console EQ panel: "knobTessarosmooth19" of the
    layout built into the program (never of the layout folder), read once per process.
    Thread: message
*/
namespace ConsoleKnobSkin
{
/** The skin object; void when the built-in Console EQ layout does not hold it. */
const juce::var& skin();

/** Makes the knob paint itself with the skin (pointer angle -150..+150 degrees); a knob keeps its own look
    when there is no skin. */
void apply(EffectKnob& knob);
} // namespace ConsoleKnobSkin
