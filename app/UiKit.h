#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Small shared set-ups of buttons. Thread: message */
namespace UiKit
{
/** The gold-on-dark look of a switched-on toggle: background 0xff1a1a1e, text 0xffe0c040. */
void setGoldOnColours(juce::Button& button);
} // namespace UiKit
