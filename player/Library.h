#pragma once

#include <map>
#include <vector>

#include <juce_core/juce_core.h>

/** The media window's song library and the files around it. */
namespace PlayerLib
{
struct TagInfo;

/** One song of the library; its library key names its file. */
struct SongInfo
{
    juce::String title, artist, album, genre;
    /** Duration in seconds; 0 while unknown. */
    double seconds = 0.0;
    /** When the song was added, in milliseconds since 1970 (UTC). */
    juce::int64 added = 0;
    int plays = 0;
    /** The user changed the texts by hand; tag reading leaves them alone. */
    bool edited = false;

    /** Copies title, artist, album, genre and seconds. */
    void setTags(const TagInfo& tags);

    bool operator==(const SongInfo&) const = default;
};

/** A named list of library keys; a key may stand in it more than once. */
struct Playlist
{
    juce::String name;
    juce::StringArray items;

    bool operator==(const Playlist&) const = default;
};

/** The library record: songs by key, playlists, the manual order, removed keys and the stored window,
    player and recorder choices. Stored as "Library.json" in the Player folder.

    Thread: message
*/
struct Library
{
    static constexpr const char* fileName = "Library.json";
    /** A library file larger than this is not read: no real library comes near it. */
    static constexpr juce::int64 maxFileBytes = 256 * 1024 * 1024;

    /** Ordered by the key's UTF-8 bytes, letter case counting. */
    std::map<juce::String, SongInfo> songs;
    std::vector<Playlist> playlists;
    juce::StringArray order;
    juce::StringArray removed;
    juce::String columns;
    bool onTop = false;
    bool videoOnTop = false;
    bool videoPinned = false;
    bool loop = false;
    bool autoGain = false;
    int recFormat = 0;
    int recKbps = 256;
    bool rec24 = false;
    double autoTarget = -14.0;
    int lastView = 0;
    juce::String lastViewKey;

    /** Resets the record and reads "Library.json" of the folder; a missing, oversized or damaged file
        leaves every field at its default. A file that is there but cannot be read is moved aside as
        "Library.json.unreadable" (a number added when that name is taken), so the next save does not
        write over what the user may still want back. */
    void load(const juce::File& folder);
    /** Writes the record as "Library.json" into the folder through a temporary file that replaces the
        old file only once complete. A failure leaves the old file and is returned. */
    juce::Result save(const juce::File& folder) const;

    /** Takes the song of the key out of the songs, the manual order and every playlist; whether it also
        counts as removed is the caller's to say. */
    void dropSong(const juce::String& key);

    /** The record as the JSON text that `save` writes (CR LF line ends). */
    juce::String toJsonText() const;
    /** Sets every field from parsed JSON, as `load` does. */
    void setFromJson(const juce::var& json);
};

/** True when the key is a full path rather than a file name in the Player folder. */
bool isFullPathKey(const juce::String& key) noexcept;

/** The library key of a song file: its file name when it lies directly in the Player folder, else
    its full path. Paths are compared as this system compares them (letter case counts), after "."
    and ".." steps and links of the folders are resolved, so every spelling of one file gives one key. */
juce::String libraryKey(const juce::File& playerFolder, const juce::File& song);

/** The file a key names: a full path as it is, a file name as a child of the Player folder. A key that
    is neither (one holding a "/", ".", "..", or empty) names no file. */
juce::File fileForKey(const juce::File& playerFolder, const juce::String& key);
} // namespace PlayerLib
