#pragma once

#include <juce_core/juce_core.h>

/** Keeps the web remote's PIN unreadable at rest: AES-256-GCM under a per-user key in a file only its
    owner can read, created beside the settings on first use.

    Thread: any (one writer of the key file at a time)
*/
namespace PinProtection
{
/** "gcm:" and the Base64 of nonce, tag and cipher text; empty when the key cannot be had. */
juce::String protect(const juce::String& secret, const juce::File& keyFile);
/** The secret, or empty when the text was not made with this key or was changed. */
juce::String unprotect(const juce::String& text, const juce::File& keyFile);
/** Bytes from the system's cryptographic random source; false when it gave none. */
bool randomBytes(void* data, size_t size);
} // namespace PinProtection
