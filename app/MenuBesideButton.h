#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Options for a pop-up menu opened from a button: below the button, or above it where there is more
    room, and never over it. A menu taller than that room is laid out in as many columns as it takes
    to fit, where the framework would push it up over its button.
    Thread: message
*/
namespace MenuBesideButton
{
/** The options with the button as the target, and with the columns the menu needs at its item height
    (the options' standard item height). */
juce::PopupMenu::Options options(const juce::PopupMenu& menu, juce::Component& button,
                                 juce::PopupMenu::Options base = {});
} // namespace MenuBesideButton
