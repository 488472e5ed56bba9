/*
 * Carries out the edits of the library, its playlists and its song files. Edits of the record
 * alone call `pushUndo` while the old state still stands, then change the record and `save` it.
 * `renameSong` and `trashSongs` change files on disk, which a stored record cannot bring back, so
 * they clear the undo history instead. Songs come in mostly as file paths and are turned into
 * library keys through the model before any list is touched.
 */
#include "player/LibraryEdits.h"

#include "player/PlayerModel.h"
#include "player/PlayerView.h"
#include "player/SongList.h"
#include "player/Waveform.h"
#include "platform/Trash.h"

namespace PlayerLib
{
namespace
{
// A file without a key is left out, so the result can be shorter than `files`, or empty, which the
// callers take as nothing to do.
juce::StringArray keysOf(const PlayerModel& model, const juce::StringArray& files)
{
    juce::StringArray keys;
    for (const auto& file : files)
        keys.add(model.keyFor(file));
    keys.removeEmptyStrings();
    return keys;
}
} // namespace

bool moveSongs(PlayerModel& model, const juce::StringArray& files, const juce::String& targetFile,
               const juce::String& label)
{
    const auto keys = keysOf(model, files);
    if (keys.isEmpty())
        return false;
    model.pushUndo(label, false);
    auto& library = model.library();
    // The move applies to the list on screen: the shown playlist when it is found, else the
    // library's manual order.
    const auto shown = model.view().shownPlaylist(library);
    auto* playlist = shown.isNotEmpty() ? findPlaylist(library, shown) : nullptr;
    moveKeys(playlist != nullptr ? playlist->items : library.order, keys,
             targetFile.isNotEmpty() ? model.keyFor(targetFile) : juce::String());
    model.save();
    return true;
}

bool removeFromPlaylist(PlayerModel& model, const juce::String& playlist, const juce::StringArray& files,
                        const juce::String& label)
{
    const auto keys = keysOf(model, files);
    if (keys.isEmpty() || findPlaylist(model.library(), playlist) == nullptr)
        return false;
    model.pushUndo(label, false);
    auto* list = findPlaylist(model.library(), playlist);
    // A song that stands in the playlist several times loses every place.
    for (const auto& key : keys)
        list->items.removeString(key);
    model.save();
    return true;
}

bool removeFromLibrary(PlayerModel& model, const juce::StringArray& files, const juce::String& label)
{
    const auto keys = keysOf(model, files);
    if (keys.isEmpty())
        return false;
    model.pushUndo(label, false);
    for (const auto& file : files)
        model.forgetSong(file);
    auto& library = model.library();
    for (const auto& key : keys)
    {
        library.dropSong(key);
        library.removed.addIfNotAlreadyThere(key);
    }
    model.save();
    return true;
}

juce::String newPlaylist(PlayerModel& model, const juce::String& name, const juce::StringArray& files,
                         bool show, const juce::String& label)
{
    model.pushUndo(label, false);
    auto& library = model.library();
    // The name may differ from the one asked for when that is taken, so the caller must go on with
    // the returned one.
    Playlist made{uniquePlaylistName(library, name), {}};
    for (const auto& file : files)
        made.items.add(model.keyFor(file));
    made.items.removeEmptyStrings();
    const auto madeName = made.name;
    library.playlists.push_back(std::move(made));
    if (show)
    {
        model.view().view = playlistView;
        model.view().viewKey = madeName;
    }
    model.save();
    return madeName;
}

bool renamePlaylist(PlayerModel& model, const juce::String& oldName, const juce::String& newName,
                    const juce::String& label)
{
    model.pushUndo(label, false);
    auto& library = model.library();
    if (findPlaylist(library, oldName) == nullptr || findPlaylist(library, newName) != nullptr)
    {
        model.save();
        return false;
    }
    findPlaylist(library, oldName)->name = newName;
    auto& view = model.view();
    // The view finds its playlist by name, so a view of the renamed one has to follow.
    if (view.view == playlistView && view.viewKey == oldName)
        view.viewKey = newName;
    model.save();
    return true;
}

int pasteIntoPlaylist(PlayerModel& model, const juce::String& playlist, const juce::StringArray& keys,
                      const juce::String& label)
{
    if (findPlaylist(model.library(), playlist) == nullptr)
        return -1;
    model.pushUndo(label, false);
    auto& library = model.library();
    auto* list = findPlaylist(library, playlist);
    int pasted = 0;
    // The list grows as it is checked: pasting B, C, C into A, B adds one C and returns 1, if the
    // library holds C.
    for (const auto& key : keys)
        if (library.songs.count(key) > 0 && !list->items.contains(key))
        {
            list->items.add(key);
            ++pasted;
        }
    model.save();
    return pasted;
}

bool setSongInfo(PlayerModel& model, const juce::String& key, const SongInfo& typed,
                 const juce::String& label)
{
    if (model.library().songs.count(key) == 0)
        return false;
    model.pushUndo(label, true);
    // Only the four texts come from `typed`; the duration, the plays and the time of adding stay
    // as they were.
    auto& info = model.library().songs.at(key);
    info.title = typed.title.trim();
    info.artist = typed.artist.trim();
    info.album = typed.album.trim();
    info.genre = typed.genre.trim();
    info.edited = true;
    model.save();
    return true;
}

RenameResult renameSong(PlayerModel& model, const juce::File& file, const juce::String& typed)
{
    RenameResult result;
    // Characters such as "/" are dropped, so the typed name cannot lead into another folder.
    const auto base = juce::File::createLegalFileName(typed.trim());
    const auto oldBase = file.getFileNameWithoutExtension();
    if (base.isEmpty() || base == oldBase)
        return result;
    // From here on, a return with no `renamed` file means the rename failed, not that there was
    // nothing to do.
    result.unchanged = false;
    const auto target = file.getParentDirectory().getChildFile(base + file.getFileExtension());
    // `moveFileTo` would replace a file of that name, so a taken name is turned down first.
    if (target.exists() || !file.moveFileTo(target))
        return result;
    result.renamed = target;
    auto& library = model.library();
    const auto oldKey = file.getFileName(), newKey = target.getFileName();
    if (const auto song = library.songs.find(oldKey); song != library.songs.end())
    {
        model.clearUndoHistory();
        auto info = song->second;
        library.songs.erase(song);
        // A title that was just the file name follows it: "old" becomes "new" when "old.mp3"
        // becomes "new.mp3". Any other title stays.
        if (!info.edited && info.title == oldBase)
            info.title = base;
        library.songs[newKey] = info;
    }
    // Replaced in place, so the song keeps its position.
    if (const int at = library.order.indexOf(oldKey); at >= 0)
        library.order.set(at, newKey);
    for (auto& playlist : library.playlists)
        for (int i = 0; i < playlist.items.size(); ++i)
            if (playlist.items[i] == oldKey)
                playlist.items.set(i, newKey);
    model.songRenamed(file.getFullPathName(), target.getFullPathName());
    model.save();
    return result;
}

std::vector<std::pair<juce::File, juce::String>> trashSongs(PlayerModel& model,
                                                            const juce::Array<juce::File>& files)
{
    std::vector<std::pair<juce::File, juce::String>> problems;
    for (const auto& f : files)
    {
        model.forgetSong(f.getFullPathName());
        waveCacheFile(model.folder(), f).deleteFile();
        if (const auto moved = Trash::moveToTrash(f); moved.wasOk())
            model.clearUndoHistory();
        else
            problems.emplace_back(f, moved.getErrorMessage());
        const auto key = model.keyFor(f.getFullPathName());
        // After a failed move the file is still there and its song stays. A key that is a bare
        // file name is not dropped here either.
        if (!f.existsAsFile() && isFullPathKey(key))
        {
            model.library().dropSong(key);
            model.save();
        }
    }
    return problems;
}
} // namespace PlayerLib
