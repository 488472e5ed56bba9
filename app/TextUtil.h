#pragma once

#include <juce_core/juce_core.h>

/** Small text helpers shared by many windows.

    Thread: any
*/
namespace TextUtil
{
/** An all-capital heading in title case, word by word ("SAMPLE PADS" -> "Sample Pads"). Words of one
    letter, words with digits or signs and the usual abbreviations (MIDI, LUFS, EQ ...) stay as they
    are; blanks are kept one for one. Any text not written in capitals comes back unchanged. */
juce::String headingCase(const juce::String& text);
} // namespace TextUtil
