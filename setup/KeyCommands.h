#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's keyboard commands.

    Thread: message
*/
namespace KeyCommands
{
/** The display text of a key press, PC style: "Ctrl+", "Alt+", "Shift+" (always in this order), then
    the key's name ("Enter", "PgUp", "F5", "S" ...). Empty for a key press without a key. */
juce::String keyPressText(const juce::KeyPress& key);
} // namespace KeyCommands
