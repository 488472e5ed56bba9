#pragma once

#include <juce_core/juce_core.h>

/** The one reader of files that come from outside the program: what the user picks in a chooser (kits,
    presets, playlists, lyrics, layouts, projects) and what is read from the data folders at start
    (themes, settings).

    Only a regular file is read. A pipe, a device or a socket is refused before it is opened and again
    by the opened descriptor itself (opened without blocking, so a pipe with no writer cannot hold the
    thread, and a link swapped in between cannot slip a device through); a pipe read at start would stop
    the program from ever starting, and a link to an endless device would fill its memory. A file larger
    than its kind may be is refused unread, and one that grows past the limit while it is read is
    refused too. Every refusal names the file.

    Thread: any.
*/
namespace OutsideFile
{
/** What a file holds, which decides how large it may be. */
enum class Kind
{
    theme,
    preset,
    kit,
    playlist,
    lyrics,
    layout,
    project,
    settings
};

/** The largest file of the kind that is read. */
juce::int64 maxBytes(Kind kind) noexcept;

/** Reads the whole regular file into `bytes`; on a refusal `bytes` is empty and the answer says why,
    naming the file. */
juce::Result read(const juce::File& file, juce::int64 limit, juce::MemoryBlock& bytes);
juce::Result read(const juce::File& file, Kind kind, juce::MemoryBlock& bytes);

/** Reads the file as text, decoded as the framework decodes a text file (UTF-8, or UTF-16 with its
    byte-order mark); on a refusal `text` is empty. */
juce::Result readText(const juce::File& file, Kind kind, juce::String& text);

/** The file's text, or an empty string when it is refused. */
juce::String readText(const juce::File& file, Kind kind);
} // namespace OutsideFile
