#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The items of the main window's menus that carry a key command's shortcut beside their text, and the
    opening of the menu row's menus.
    Thread: message */
namespace MenuCommand
{
/** Adds an item with its text in the interface language and its shortcut (null for none), the shortcut
    written with Mac key names and shown with the system's. */
void add(juce::PopupMenu& menu, int id, const char* text, const char* shortcut, bool enabled = true,
         bool ticked = false);

/** Opens a menu of the menu row under its button, touch-sized as all of them are, and hands the chosen id
    to `chosen`; nothing when the menu is dismissed. `chosen` guards its own owner's lifetime. */
void showUnder(juce::PopupMenu menu, juce::Component& button, std::function<void(int)> chosen);
} // namespace MenuCommand
