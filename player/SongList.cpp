/*
 * Works on the library as plain data passed in by reference and keeps no state of its own.
 * checkPlayerFolder first matches songs, order and playlists to the folder's files; buildRows then
 * turns the order or one playlist into table rows, which sortRows arranges by column. Keys link it
 * all: a song is found in the map by the same key that stands in the order and the playlists, and
 * a key without a song gives no row. A snapshot must be taken before an edit, since restoring puts
 * whole collections back.
 */
#include "player/SongList.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "player/MediaFiles.h"

namespace PlayerLib
{
// Equal texts give false in both directions, as std::sort in fieldValues needs.
bool naturalBefore(const juce::String& a, const juce::String& b)
{
    return a.compareNatural(b, false) < 0;
}

int compareRows(const SongRow& a, const SongRow& b, int column)
{
    // Comparing instead of subtracting keeps the sign right: 3.2 and 3.6 seconds differ by less
    // than 1, which as an int would be 0, and a difference of two 64-bit times may not fit an int.
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (column)
    {
        case nameColumn:
            return a.title.compareNatural(b.title, false);
        case artistColumn:
            return a.artist.compareNatural(b.artist, false);
        case albumColumn:
            return a.album.compareNatural(b.album, false);
        case genreColumn:
            return a.genre.compareNatural(b.genre, false);
        case durationColumn:
            return sign(a.seconds, b.seconds);
        case addedColumn:
            return sign(a.added, b.added);
        case playsColumn:
            return sign(a.plays, b.plays);
        default:
            return sign(a.number, b.number);
    }
}

bool rowBefore(const SongRow& a, const SongRow& b, int column, bool forwards)
{
    const int c = compareRows(a, b, column);
    // Descending tests for c > 0 rather than negating the ascending answer, so equal rows give
    // false both ways; a negated test would call each of two equal rows first and break the sort.
    return forwards ? c < 0 : c > 0;
}

void sortRows(std::vector<SongRow>& rows, int column, bool forwards)
{
    // Relies on the rows coming in built order, as buildRows returns them; rows sorted by another
    // column before would keep that order.
    if (column == numberColumn && forwards)
        return;
    // Being stable, the sort leaves rows with equal values in the order they came in, in both
    // directions.
    std::stable_sort(rows.begin(), rows.end(),
                     [column, forwards](const SongRow& a, const SongRow& b)
                     { return rowBefore(a, b, column, forwards); });
}

bool isRecordingName(const juce::String& fileName)
{
    // Takes, and the saves of Retrospective Record.
    return fileName.startsWith("Take ") || fileName.startsWith("Recording ");
}

// Works in two steps: names in the folder missing from the library are added, then keys without a
// file are pruned. Each early return comes before the library is touched, so a failed listing
// leaves it as it was.
bool checkPlayerFolder(Library& library, const juce::File& playerFolder)
{
    if (playerFolder.getFullPathName().isEmpty())
        return false;

    // The folder is listed by hand so that a listing that fails is told from an empty folder: only
    // a complete listing may take songs out of the library.
    juce::StringArray names;
    std::error_code error;
    std::filesystem::directory_iterator it(playerFolder.getFullPathName().toStdString(), error), end;
    if (error)
        return false;
    for (; it != end; it.increment(error))
    {
        if (error)
            return false;
        std::error_code statError;
        if (!it->is_regular_file(statError) || statError)
            continue;
        const auto name = juce::String::fromUTF8(it->path().filename().string().c_str());
        if (hasExtensionIn(juce::File(playerFolder.getFullPathName() + "/" + name), mediaExtensions))
            names.add(name);
    }
    // A failed increment can leave the iterator at the end, which ends the loop before its own
    // check runs, so the error is looked at once more here.
    if (error)
        return false;
    // A directory is listed in no fixed order; sorting makes the order in which new files join
    // repeatable.
    names.sort(false);

    bool changed = false;
    const std::unordered_set<juce::String> removedSet(library.removed.begin(), library.removed.end());
    const std::unordered_set<juce::String> orderSet(library.order.begin(), library.order.end());
    juce::StringArray present;
    juce::StringArray newKeys;
    for (const auto& name : names)
    {
        // A removed name is also kept out of `present`, so the pruning below drops what songs,
        // order or playlists still hold under it, although its file exists.
        if (removedSet.count(name) > 0)
            continue;
        present.add(name);
        if (library.songs.find(name) == library.songs.end())
        {
            SongInfo song;
            const auto file = fileForKey(playerFolder, name);
            song.title = file.getFileNameWithoutExtension();
            // The added time is the file's modification time, not the moment of this check.
            song.added = file.getLastModificationTime().toMilliseconds();
            library.songs[name] = song;
            changed = true;
        }
        // Tested apart from the song map, so a song the library knows but the order lacks gets its
        // place back too.
        if (orderSet.count(name) == 0)
            newKeys.add(name);
    }
    if (!newKeys.isEmpty())
    {
        // Inserted one by one at the front, as each listed file is met.
        for (const auto& key : newKeys)
            library.order.insert(0, key);
        changed = true;
    }

    std::unordered_set<juce::String> presentSet(present.begin(), present.end());
    // Full-path keys are kept without looking at the disk; buildRows hides those whose file is
    // missing.
    auto keep = [&presentSet](const juce::String& key)
    { return isFullPathKey(key) || presentSet.count(key) > 0; };
    for (auto it2 = library.songs.begin(); it2 != library.songs.end();)
    {
        if (!keep(it2->first))
        {
            it2 = library.songs.erase(it2);
            changed = true;
        }
        else
            ++it2;
    }
    auto prune = [&](juce::StringArray& list)
    {
        // Runs backwards so that removing an entry does not shift the ones still to be tested.
        for (int i = list.size(); --i >= 0;)
            if (!keep(list[i]))
            {
                list.remove(i);
                changed = true;
            }
    };
    prune(library.order);
    for (auto& playlist : library.playlists)
        prune(playlist.items);
    return changed;
}

// Walks the order, or the playlist's items, and lets a song through in three steps: its key must
// lead to a song and a file, it must fit the view, and it must match the search. A key that stands
// twice in a playlist gives two rows.
std::vector<SongRow> buildRows(const Library& library, const juce::File& playerFolder, int view,
                               const juce::String& viewKey, const juce::String& search)
{
    std::vector<SongRow> rows;
    const juce::StringArray* source = &library.order;
    if (view == playlistView)
    {
        const auto* playlist = findPlaylist(library, viewKey);
        if (playlist == nullptr)
            return rows;
        source = &playlist->items;
    }
    for (const auto& key : *source)
    {
        const auto found = library.songs.find(key);
        if (found == library.songs.end())
            continue;
        const auto file = fileForKey(playerFolder, key);
        // Only full-path songs are looked up on disk here; for names in the Player folder the
        // result of checkPlayerFolder is relied on.
        if (file == juce::File() || (isFullPathKey(key) && !file.existsAsFile()))
            continue;
        const auto& song = found->second;
        // A recording counts as one whatever its type: a video named "Take 3.mp4" shows under
        // recordings and not under imported videos.
        const bool recording = isRecordingName(file.getFileName());
        const bool video = isVideoFile(file);
        bool keepIt = true;
        switch (view)
        {
            case recordings:
                keepIt = recording;
                break;
            case importedAudio:
                keepIt = !recording && !video;
                break;
            case importedVideo:
                keepIt = video && !recording;
                break;
            case artistView:
                keepIt = song.artist == viewKey;
                break;
            case albumView:
                keepIt = song.album == viewKey;
                break;
            case genreView:
                keepIt = song.genre == viewKey;
                break;
            default:
                break;
        }
        if (!keepIt)
            continue;
        // The whole search text must occur within one field: "abba gold" does not find a song with
        // artist "Abba" and album "Gold".
        if (search.isNotEmpty() && !song.title.containsIgnoreCase(search) &&
            !song.artist.containsIgnoreCase(search) && !song.album.containsIgnoreCase(search) &&
            !song.genre.containsIgnoreCase(search) &&
            !file.getFileNameWithoutExtension().containsIgnoreCase(search))
            continue;
        SongRow row;
        row.file = file.getFullPathName();
        row.seconds = song.seconds;
        row.added = song.added;
        row.title = song.title;
        row.artist = song.artist;
        row.album = song.album;
        row.genre = song.genre;
        row.plays = song.plays;
        // Taken before the row is added and after all filters, so the shown rows count 0, 1, 2
        // without gaps.
        row.number = (int) rows.size();
        rows.push_back(std::move(row));
    }
    return rows;
}

juce::StringArray fieldValues(const Library& library,
                              const std::function<juce::String(const SongInfo&)>& field)
{
    juce::StringArray values;
    std::unordered_set<juce::String> seen;
    for (const auto& [key, song] : library.songs)
    {
        const auto value = field(song).trim();
        // insert().second is true only for the first occurrence. The comparison is exact, so
        // "Rock" and "rock" stay two values.
        if (value.isNotEmpty() && seen.insert(value).second)
            values.add(value);
    }
    std::sort(values.begin(), values.end(), naturalBefore);
    return values;
}

void moveKeys(juce::StringArray& list, const juce::StringArray& moved, const juce::String& targetKey)
{
    // Removal comes first so that the target's index is measured in the shortened list: moving A
    // and C before D in A B C D leaves B D, puts D at 1 and gives B A C D. A moved key the list
    // did not hold is added.
    for (const auto& key : moved)
        list.removeString(key);
    int at = list.size();
    if (targetKey.isNotEmpty() && !moved.contains(targetKey) && list.contains(targetKey))
        at = list.indexOf(targetKey);
    for (int i = 0; i < moved.size(); ++i)
        list.insert(at + i, moved[i]);
}

const Playlist* findPlaylist(const Library& library, const juce::String& name)
{
    for (const auto& playlist : library.playlists)
        if (playlist.name == name)
            return &playlist;
    return nullptr;
}

Playlist* findPlaylist(Library& library, const juce::String& name)
{
    // The cast only takes back the const added for the lookup, as the library came in non-const.
    // The pointer leads into library.playlists and is valid until that vector changes.
    return const_cast<Playlist*>(findPlaylist(static_cast<const Library&>(library), name));
}

const Playlist* karaokePlaylist(const Library& library)
{
    for (const auto& playlist : library.playlists)
        if (playlist.name.equalsIgnoreCase("Karaoke"))
            return &playlist;
    return nullptr;
}

Playlist* karaokePlaylist(Library& library)
{
    return const_cast<Playlist*>(karaokePlaylist(static_cast<const Library&>(library)));
}

juce::String songTitle(const Library& library, const juce::String& key, const juce::File& file)
{
    const auto found = library.songs.find(key);
    // An empty title counts as none, so the file name stands in for it.
    return found != library.songs.end() && found->second.title.isNotEmpty()
               ? found->second.title
               : file.getFileNameWithoutExtension();
}

juce::String uniquePlaylistName(const Library& library, const juce::String& name,
                                const juce::StringArray& alsoTaken)
{
    auto taken = [&](const juce::String& candidate)
    { return findPlaylist(library, candidate) != nullptr || alsoTaken.contains(candidate); };
    if (!taken(name))
        return name;
    // Ends because only finitely many names are taken. With "Mix" and "Mix 2" in use the result is
    // "Mix 3"; asking for a taken "Mix 2" gives "Mix 2 2".
    for (int n = 2;; ++n)
        if (const auto candidate = name + " " + juce::String(n); !taken(candidate))
            return candidate;
}

LibrarySnapshot takeSnapshot(const Library& library, const juce::String& label, bool withTags)
{
    // The values are matched by position, so they must follow the field order of LibrarySnapshot.
    return {library.songs, library.playlists, library.order, library.removed, label, withTags};
}

void restoreSnapshot(Library& library, const LibrarySnapshot& snapshot)
{
    // Edits a copy, so the snapshot itself stays as taken. The current values must be merged in
    // before library.songs is replaced below.
    auto songs = snapshot.songs;
    for (auto& [key, song] : songs)
    {
        const auto now = library.songs.find(key);
        // A song gone since the snapshot comes back with everything the snapshot held, play count
        // included.
        if (now == library.songs.end())
            continue;
        song.plays = now->second.plays;
        if (!snapshot.withTags)
        {
            song.title = now->second.title;
            song.artist = now->second.artist;
            song.album = now->second.album;
            song.genre = now->second.genre;
            song.seconds = now->second.seconds;
            song.edited = now->second.edited;
        }
    }
    // The map is replaced as a whole, so songs that joined after the snapshot leave it.
    library.songs = std::move(songs);
    library.playlists = snapshot.playlists;
    library.order = snapshot.order;
    library.removed = snapshot.removed;
}
} // namespace PlayerLib
