#pragma once

#include <vector>

#include <juce_core/juce_core.h>

#include "player/Library.h"
#include "player/MediaFiles.h"

/** Playlists as M3U8 and M3U text files.

    Thread: any
*/
namespace PlaylistFiles
{
/** One song of an exported playlist. */
struct M3uEntry
{
    /** Full path. */
    juce::String file;
    /** The text players show. */
    juce::String name;
    int seconds = 0;
};

/** "#EXTM3U", then "#EXTINF:" seconds "," name and the file for each entry, every line ending in one
    LF. Line breaks inside a name or path become blanks, so each entry keeps its two lines. */
juce::String m3u8Text(const std::vector<M3uEntry>& entries);

/** Writes the text into the target through a hidden temporary file beside it, without CR bytes. */
juce::Result writeM3u8(const juce::File& target, const juce::String& text);

/** The media files a playlist file names, in order, each once (paths compared as this system does,
    letter case counting). Relative lines are found beside the playlist file; "file://" lines are
    URLs whose escapes are decoded, a "+" staying a "+". */
juce::StringArray readM3u(const juce::File& playlistFile);
/** The same, told between its steps; a refused file (not a regular file, too large, unreadable) gives
    its reason, naming the file, and no paths. A step that answers false ends the reading early. */
juce::Result readM3u(const juce::File& playlistFile, juce::StringArray& paths, const PlayerLib::Steps& step);

/** The path of a "file://" URL line: "localhost/" dropped, "%xx" escapes decoded as UTF-8 bytes; empty
    when the decoded bytes are not UTF-8 in its shortest form or hold a NUL. */
juce::String pathFromFileUrl(const juce::String& url);

/** The (key text, value element) pairs of a property-list "dict" element: each "key" child that has a
    following sibling element, with its trimmed text. */
std::vector<std::pair<juce::String, const juce::XmlElement*>> plistPairs(const juce::XmlElement& dict);

/** The ordinary playlists of the library file of iTunes and the Music app ("Library.xml"), their items
    full paths of media files, each once per playlist (letter case ignored), in file order. Playlists
    marked "Master", "Distinguished Kind" or as a folder, without a name or left without items are
    dropped; an unreadable or malformed file gives none. */
std::vector<PlayerLib::Playlist> readMusicLibrary(const juce::File& libraryFile);
/** The same, told between its steps; a refused or malformed file gives its reason, naming the file, and
    no playlists. A step that answers false ends the reading early. */
juce::Result readMusicLibrary(const juce::File& libraryFile, std::vector<PlayerLib::Playlist>& playlists,
                              const PlayerLib::Steps& step);
} // namespace PlaylistFiles
