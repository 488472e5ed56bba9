#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

#include "player/Library.h"

/** The song list of the media window as data: the check of the library against the Player folder, the
    rows of a view, their order, the sidebar's value groups, list moves and the undo snapshots.

    Thread: message
*/
namespace PlayerLib
{
/** The library views, numbered as Library.json stores them. */
enum View
{
    allSongs = 0,
    recordings = 1,
    importedAudio = 2,
    artistView = 3,
    albumView = 4,
    genreView = 5,
    playlistView = 6,
    importedVideo = 7
};

/** One row of the songs table. `number` is its place in the built order, counted from 0. */
struct SongRow
{
    juce::String file;
    double seconds = 0.0;
    juce::int64 added = 0;
    juce::String title, artist, album, genre;
    int plays = 0;
    int number = 0;
};

/** Column ids of the songs table. */
enum Column
{
    numberColumn = 1,
    nameColumn,
    artistColumn,
    albumColumn,
    genreColumn,
    durationColumn,
    addedColumn,
    playsColumn
};

/** Natural text order: 'Track 2' before 'Track 10', letter case ignored. */
bool naturalBefore(const juce::String& a, const juce::String& b);

/** The comparison of one column: negative when a is less. Unknown ids compare like "#". */
int compareRows(const SongRow& a, const SongRow& b, int column);
/** a before b in the order of the column and direction, with no tie-break. */
bool rowBefore(const SongRow& a, const SongRow& b, int column, bool forwards);
/** Stable sort of the rows; "#" ascending leaves them as built. */
void sortRows(std::vector<SongRow>& rows, int column, bool forwards);

/** Brings the library in line with the media files directly in the Player folder: new files join (at
    the front of the order), files gone leave the songs, the order and the playlists; removed keys and
    songs kept under full paths stay. Only a folder that could be listed is believed: a missing or
    unreadable folder changes nothing. Extensions match without regard to letter case. Returns true when
    the library changed. */
bool checkPlayerFolder(Library& library, const juce::File& playerFolder);

/** The rows of a view (`View`) and key, filtered by the search text, in built order (numbered). */
std::vector<SongRow> buildRows(const Library& library, const juce::File& playerFolder, int view,
                               const juce::String& viewKey, const juce::String& search);

/** True when the file name marks a recording ("Take " at its start, letter case counting). */
bool isRecordingName(const juce::String& fileName);

/** The trimmed, non-empty values of one song field, one per exact text, in natural order. */
juce::StringArray fieldValues(const Library& library,
                              const std::function<juce::String(const SongInfo&)>& field);

/** Removes every occurrence of the moved keys and inserts them, in their order, before the target key;
    at the end when the target is empty, one of the moved keys or not in the list. */
void moveKeys(juce::StringArray& list, const juce::StringArray& moved, const juce::String& targetKey);

/** The name itself when no playlist has it, else the name, a blank and 2, 3, ... */
juce::String uniquePlaylistName(const Library& library, const juce::String& name,
                                const juce::StringArray& alsoTaken = {});

/** The first playlist of exactly that name, or null. */
Playlist* findPlaylist(Library& library, const juce::String& name);
const Playlist* findPlaylist(const Library& library, const juce::String& name);
/** The first playlist named "Karaoke" in any case, whose songs get lyrics made, or null. */
Playlist* karaokePlaylist(Library& library);
const Playlist* karaokePlaylist(const Library& library);
/** What the lyrics know a song by: its title in the library, else its file's name without the
    extension. */
juce::String songTitle(const Library& library, const juce::String& key, const juce::File& file);

/** One undo or redo step: the library's songs, playlists, order and removed keys before an edit. */
struct LibrarySnapshot
{
    std::map<juce::String, SongInfo> songs;
    std::vector<Playlist> playlists;
    juce::StringArray order, removed;
    /** The step's name, already translated. */
    juce::String label;
    /** The step changed song texts; undoing it takes them back too. */
    bool withTags = false;
};

LibrarySnapshot takeSnapshot(const Library& library, const juce::String& label, bool withTags);
/** Puts a snapshot back. Songs that exist now keep their play counts, and unless the step changed
    texts, their texts, duration and edited flag too. */
void restoreSnapshot(Library& library, const LibrarySnapshot& snapshot);
} // namespace PlayerLib
