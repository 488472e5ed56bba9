#pragma once

#include <juce_core/juce_core.h>

namespace VisualiserUi
{
/** The number of picture modes; the mode number is what the drawing programs receive. */
static constexpr int numModes = 16;

/** The translated name of a picture mode; "Mandala" for 15 and for any number outside 0 to 14.
    Thread: message */
juce::String modeName(int mode);
} // namespace VisualiserUi
