#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The items of the main window's menus that carry a key command's shortcut beside their text.
    Thread: message */
namespace MenuCommand
{
/** Adds an item with its text in the interface language and its shortcut (null for none), the shortcut
    written with Mac key names and shown with the system's. */
void add(juce::PopupMenu& menu, int id, const char* text, const char* shortcut, bool enabled = true,
         bool ticked = false);
} // namespace MenuCommand
