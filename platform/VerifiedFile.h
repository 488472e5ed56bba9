#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/** Files whose content is checked and then used without a window in which another file can take
    their place: each check reads through one open handle, never through a link, and answers the
    identity of what it read, so a later step can tell that a name still names that very file.
    Thread: any
*/
namespace VerifiedFile
{
/** Which file on which device. */
struct Identity
{
    juce::uint64 device = 0;
    juce::uint64 inode = 0;

    bool operator==(const Identity&) const = default;
};

/** The identity of the regular file at the path when it has exactly the expected size and its SHA-256
    equals the expected digest (either case); nothing when the path is empty, names a link, a folder or
    nothing, or the file cannot be read. */
std::optional<Identity> check(const juce::File& file, juce::int64 expectedSize,
                              const juce::String& expectedSha256);

/** The identity of whatever the path names itself (a link is not followed); nothing when it names
    nothing. */
std::optional<Identity> identityOf(const juce::File& file);

/** A new file that only this user may read or write, for writing; null when anything exists at the
    path already (a link included) or it cannot be made. */
std::unique_ptr<juce::OutputStream> createExclusive(const juce::File& file);

/** Makes the folder readable and writable by this user only. */
bool makePrivate(const juce::File& folder);
} // namespace VerifiedFile
