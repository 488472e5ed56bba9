#pragma once

#include <juce_core/juce_core.h>

/** The stored refresh token: "veyra-refresh.dat" in the program's data folder, sealed with AES-256-GCM
    under a key of 32 random bytes kept beside it in "veyra-refresh.key", a file only its owner may read
    (mode 0600). A key file that others could read, or that belongs to someone else, is never used: the
    token then counts as absent and the next save makes a new key. Writes go through a ".new" file that
    is moved over the old one only when it was written whole.

    Thread: any (the account lock keeps writers apart)
*/
namespace VeyraAuth
{
/** The token file; the data folder is created when missing. Empty when no data folder is known. */
juce::File refreshTokenPath();
/** The key file beside it. */
juce::File refreshKeyPath();
/** Seals and writes the token, or deletes the file for an empty token. On any failure the previous
    file stays as it was. */
void saveRefreshToken(const juce::String& token);
/** The opened token, or empty (no file, no usable key, or a file that does not open with the key). */
juce::String loadRefreshToken();
} // namespace VeyraAuth
