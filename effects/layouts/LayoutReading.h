#pragma once

#include <juce_graphics/juce_graphics.h>

/** The reading rules shared by every element of a panel layout document ("tessaroui", version 1): a key
    that is missing or null takes the caller's default; numbers, texts, truth values and colours are
    converted the same way everywhere. A key looked up on a value that is not an object is missing.
    Thread: any
*/
namespace LayoutReading
{
/** The largest magnitude of a number in a layout: far beyond any position, size, level or frequency a
    panel shows; a number outside is read as this end of the range. */
inline constexpr double maxNumber = 1.0e7;

/** The format name a layout document must carry. */
inline constexpr const char* formatName = "tessaroui";

/** The value of key in object; void when the object is not one or lacks the key (null counts as lacking). */
juce::var layoutKey(const juce::var& object, const char* key);

/** True when the key is present and not null. */
bool layoutHas(const juce::var& object, const char* key);

/** The value of "window". */
juce::var layoutWindow(const juce::var& layout);

juce::String layoutString(const juce::var& object, const char* key, const juce::String& fallback);

/** A number unchanged (held within maxNumber), a truth value as 1 or 0, a text by its leading number
    (0 without one). */
double layoutNumber(const juce::var& object, const char* key, double fallback);

/** A value (an array element, say) converted to a number by the same rules; fallback when void or null. */
double layoutValueNumber(const juce::var& value, double fallback);

/** layoutNumber truncated toward zero. */
int layoutInt(const juce::var& object, const char* key, int fallback);

/** A truth value as it is, a number true when not 0, a text true when its number is not 0. */
bool layoutBool(const juce::var& object, const char* key, bool fallback);

/** The colour text of key (default "ff000000"); alphaKey's number, when that key is present, replaces
    the alpha: 0 at or below 0, 255 at or above 1, else the fraction times 255 rounded. */
juce::Colour layoutColour(const juce::var& object, const char* key, const char* alphaKey);

/** The colour text of key, or fallback when the key is missing, without an alpha key. */
juce::Colour layoutPlainColour(const juce::var& object, const char* key, const char* fallback);

/** A hexadecimal ARGB text; characters that are not hexadecimal digits are skipped. A text of exactly
    six digits is an opaque RGB colour, so "ffffff" is white rather than invisible. */
juce::Colour layoutHexColour(const juce::String& text);

/** The colour with its alpha replaced by a fraction: 0 at or below 0, 255 at or above 1, else rounded. */
juce::Colour withAlphaFraction(juce::Colour colour, double alpha);

/** Parts of the text in braces are translated and lose their braces; the rest stays as written, and an
    unmatched "{" stays visible. */
juce::String translateBraces(const juce::String& text);

/** Centred for "centre", centred-right for "right", centred-left for any other word. */
juce::Justification layoutJustification(const juce::String& word);

/** The frame check of a layout text: parses it and checks format, version and window. Returns the
    parsed document, or void with the problem text in problem. */
juce::var parseLayoutDocument(const juce::String& text, juce::String& problem);
} // namespace LayoutReading
