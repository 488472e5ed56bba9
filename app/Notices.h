#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The trademark and licence notices of the software that the program contains or links, shown in a
    read-only window from the Help menu. English only. Thread: message */
namespace Notices
{
/** Opens the notices window centred on the component and returns at once; the window deletes itself
    when closed. */
void showWindow(juce::Component* centreAround);

/** The whole text, built afresh. */
juce::String buildText();

/** Appends the sections of the libraries that the framework uses on this system. */
void appendLibraryTexts(juce::String& text);
} // namespace Notices
