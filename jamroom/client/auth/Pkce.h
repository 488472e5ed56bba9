#pragma once

#include <juce_core/juce_core.h>

/** The small texts of the browser sign-in: the PKCE "S256" challenge, random verifier and state texts,
    and the percent-encoding of form values and query parameters.

    Thread: any
*/
namespace VeyraAuth
{
/** base64url (no padding) of the SHA-256 of the verifier's UTF-8 bytes: always 43 characters. */
juce::String pkceChallenge(const juce::String& verifier);
/** length characters drawn from the 66 unreserved URL characters; empty below 1. */
juce::String randomText(int length);
/** Every UTF-8 byte other than letters, digits, "_-.~" and round brackets as "%" and two upper-case
    hexadecimal digits. */
juce::String percentEncode(const juce::String& text);
/** "+" as a space, then "%" and two hexadecimal digits as that byte; read as UTF-8. */
juce::String percentDecode(const juce::String& text);
} // namespace VeyraAuth
