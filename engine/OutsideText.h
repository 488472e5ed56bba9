#pragma once

#include <juce_core/juce_core.h>

/** Text from outside the program (another process's reply, a name a plug-in gives itself) made into a
    string. The framework's string takes its bytes as UTF-8 without checking them, and its character
    steps then trust each lead byte's length: a sequence cut short at the end walks past the text. Here
    every byte that is not part of a well-formed UTF-8 character (a cut sequence, a lone continuation
    byte, an overlong form, a surrogate, a code beyond U+10FFFF, a zero byte) becomes U+FFFD, so the
    string holds only whole characters and no byte of the input is silently dropped.
    Thread: any.
*/
namespace OutsideText
{
/** The bytes as text, each malformed byte replaced by U+FFFD. */
juce::String fromUtf8(const void* data, size_t size);
} // namespace OutsideText
