#pragma once

#include <juce_core/juce_core.h>

/** The one reader of JSON that comes from outside the program: files in the user's folders, requests of
    the web remote, answers of services, the stored settings.

    The framework's reader recurses once per level of nesting and reads whole numbers into a 64-bit
    integer without a bound, so a document of a few thousand brackets overflows the reading thread's
    stack and a long row of digits is undefined behaviour. Here the text is first walked once, without
    recursion, and refused with a clear error when it nests deeper than `maxDepth` levels or holds a
    number too long to be read; only a document that passes goes to the framework's reader.
    Thread: any.
*/
namespace OutsideJson
{
/** The deepest nesting of arrays and objects a document from outside may have. */
inline constexpr int maxDepth = 64;
/** The most digits a whole number (or the whole part of a number) may have. */
inline constexpr int maxWholeDigits = 18;
/** The most digits a number's exponent may have. */
inline constexpr int maxExponentDigits = 4;

/** Reads the object or array the text holds into `result`. On a fault `result` is void and the
    answer says what is wrong ("nested deeper than 64 levels", or the framework's reader's error). */
juce::Result parse(const juce::String& text, juce::var& result);

/** The object or array the text holds, or void when the text is not one or is refused. */
juce::var parse(const juce::String& text);
} // namespace OutsideJson
