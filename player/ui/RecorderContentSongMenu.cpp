// The song menu of the songs table and the operations behind it: play, info, rename, playlists, the
// song clipboard, removing songs and moving their files to the trash.
#include "player/ui/RecorderContent.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/RetroPlayer.h"
#include "player/LibraryEdits.h"
#include "player/ui/SongMenu.h"

namespace RecorderUi
{
// Carries a right click on a song through the menu to the operation chosen, and from there to the
// library and the table. cellClicked settles the selection, showSongMenu fixes the songs
// concerned, and songMenuResult passes them on by item id. The operations that edit the library
// here call pushUndo before the change and saveLibrary after it, while those that leave the edit
// to PlayerLib call librarySaved afterwards. Operations that take songs away also go through
// forgetShownSong, so the waveform does not keep showing a song that is gone.
void Content::cellClicked(int row, int, const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown() || row < 0 || row >= (int) rows.size())
        return;
    if (!songsTable->isRowSelected(row))
    {
        // quietSelection is true only while this row is being selected; the setter restores its
        // old value at the end of the block.
        const juce::ScopedValueSetter<bool> quiet(quietSelection, true);
        songsTable->selectRow(row);
    }
    announcePending = false;
    showSongMenu(row);
}

// The row must be valid, which showSongMenu checks first. The namespace is spelled out because the
// plain name would find this method instead of the free function.
juce::PopupMenu Content::songMenu(int row) const
{
    return RecorderUi::songMenu(model, selectedRows(), rows[(size_t) row].file, songClipboard());
}

void Content::showSongMenu(int row)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    // The menu answers later, when the selection or the rows may have changed, so the path and the
    // list are copied now and the choice applies to the songs the menu was opened for.
    const auto clicked = rows[(size_t) row].file;
    const auto files = selectedRows();
    songMenu(row).showMenuAsync(
        juce::PopupMenu::Options()
            .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
            .withMousePosition(),
        [weak = juce::Component::SafePointer<Content>(this), clicked, files](int result)
        {
            // The pointer becomes null if the window is deleted while the menu is open; a result
            // of 0 means that nothing was chosen.
            if (weak != nullptr && result != 0)
                weak->songMenuResult(result, clicked, files);
        });
}

// The ids must match those the menu was built with. Info, rename and reveal act on the clicked
// song alone, while copying, removing, trashing and adding to playlists act on all the selected
// songs.
void Content::songMenuResult(int result, const juce::String& clicked, const juce::StringArray& files)
{
    switch (result)
    {
        case 1:
            playPause();
            break;
        case 6:
            askInfo(juce::File(clicked));
            break;
        case 2:
            askRename(juce::File(clicked));
            break;
        case 20:
            copySongs(files);
            break;
        case 21:
            pasteIntoPlaylist(currentViewKey);
            break;
        case 7:
            removeFromPlaylist(files);
            break;
        case 3:
            juce::File(clicked).revealToUser();
            break;
        case 8:
            removeFromLibrary(files);
            break;
        case 4:
        {
            juce::Array<juce::File> list;
            for (const auto& f : files)
                list.add(juce::File(f));
            trashMany(list);
            break;
        }
        case 5:
            selectAll();
            break;
        case 30:
            undo();
            break;
        case 31:
            redo();
            break;
        case 100:
            askPlaylistName({}, files, nullptr, false);
            break;
        default:
            // Ids from addToPlaylistFirstItem upwards are playlist indices: with three playlists,
            // first + 2 means the third one and first + 3 is ignored.
            if (result >= addToPlaylistFirstItem &&
                result - addToPlaylistFirstItem < (int) library.playlists.size())
                addToPlaylist(library.playlists[(size_t) (result - addToPlaylistFirstItem)].name, files);
            break;
    }
}

// Replaces the clipboard's content with library keys rather than the paths from the table.
void Content::copySongs(const juce::StringArray& files)
{
    auto& clipboard = songClipboard();
    clipboard.clear();
    for (const auto& f : files)
        clipboard.add(libraryKey(f));
    setStatusText(juce::String(files.size()) + Lang::tr(" song(s) copied."));
}

void Content::pasteIntoPlaylist(const juce::String& name)
{
    const int pasted = PlayerLib::pasteIntoPlaylist(model, name, songClipboard(), Lang::tr("Paste"));
    // A negative count means that nothing was pasted, so nothing is saved or reported. A count of
    // zero still goes on.
    if (pasted < 0)
        return;
    librarySaved();
    setStatusText(juce::String(pasted) + Lang::tr(" song(s) pasted into ") + name);
    if (currentView == PlayerLib::playlistView && currentViewKey == name)
        refreshSongs({});
}

void Content::removeFromPlaylist(const juce::StringArray& files)
{
    if (findPlaylist(currentViewKey) == nullptr || files.isEmpty())
        return;
    pushUndo(Lang::tr("Remove from Playlist"), false);
    // Looked up again after pushUndo, so that no pointer into the library is held across that
    // call. The first lookup only makes sure that no undo step is made for a missing playlist.
    auto* playlist = findPlaylist(currentViewKey);
    for (const auto& f : files)
        playlist->items.removeString(libraryKey(f));
    saveLibrary();
    refreshSongs({});
}

// Takes a song off the display. If it is shown but is not the current song, the view falls back to
// the current song's waveform, or to the hint when none is loaded. The current song itself is
// touched only with unloadWhenCurrent and an existing player.
void Content::forgetShownSong(const juce::String& file, bool unloadWhenCurrent)
{
    if (file.equalsIgnoreCase(shownSong) && !file.equalsIgnoreCase(model.currentSong()))
    {
        shownSong = {};
        model.cancelSeek();
        if (isSongLoaded())
            showWaveform(model.currentSong());
        else
            showWaveHint();
    }
    if (unloadWhenCurrent && file.equalsIgnoreCase(model.currentSong()) && host.player != nullptr)
    {
        model.forgetSong(file);
        shownSong = {};
        showWaveHint();
    }
}

void Content::removeFromLibrary(const juce::StringArray& files)
{
    if (files.isEmpty())
        return;
    pushUndo(Lang::tr("Remove from Library"), false);
    for (const auto& f : files)
    {
        forgetShownSong(f, true);
        const auto key = libraryKey(f);
        library.dropSong(key);
        // The key is remembered as removed, once only, besides being dropped from the songs.
        library.removed.addIfNotAlreadyThere(key);
    }
    saveLibrary();
    rebuildSidebar();
    refreshSongs({});
    setStatusText(
        juce::String(files.size()) +
        Lang::tr(" song(s) removed from the library (the files are still in the Player folder). Undo "
                 "brings them back."));
}

void Content::trashMany(const juce::Array<juce::File>& files)
{
    askTrash(*this, files, playerFolder(), [this, files] { trashFiles(files); });
}

void Content::trashFiles(const juce::Array<juce::File>& files)
{
    // The songs are let go before their files are moved, so the player does not hold a file that
    // is on its way to the trash.
    for (const auto& f : files)
        forgetShownSong(f.getFullPathName(), true);
    // trashSongs returns only the files that could not be moved, each with its reason; the others
    // are not affected by a failure.
    for (const auto& [file, reason] : PlayerLib::trashSongs(model, files))
        setStatusText(Lang::tr("Cannot move \"") + file.getFileName() + Lang::tr("\" to the Trash.") + " " +
                      reason);
    librarySaved();
    refreshSongs({});
    repaint();
}

void Content::askInfo(const juce::File& file)
{
    const auto key = libraryKey(file.getFullPathName());
    const auto song = library.songs.find(key);
    if (song == library.songs.end())
        return;
    // The callback captures the key and the file by value, since it runs after this method has
    // returned and the iterator may no longer be valid.
    askSongInfo(*this, file, song->second,
                [this, key, file](const PlayerLib::SongInfo& typed)
                {
                    if (!PlayerLib::setSongInfo(model, key, typed, Lang::tr("Song Info")))
                        return;
                    librarySaved();
                    rebuildSidebar();
                    refreshSongs(file.getFullPathName());
                });
}

void Content::askRename(const juce::File& file)
{
    askSongName(*this, file, [this, file](const juce::String& typed) { renameSong(file, typed); });
}

void Content::renameSong(const juce::File& file, const juce::String& typed)
{
    const auto renamed = PlayerLib::renameSong(model, file, typed);
    if (renamed.unchanged)
        return;
    // An empty file stands for a failed rename. An unchanged name was handled above and gives no
    // message.
    if (renamed.renamed == juce::File())
    {
        setStatusText(Lang::tr("Cannot rename: \"") + juce::File::createLegalFileName(typed.trim()) +
                      Lang::tr("\" exists or the file is in use."));
        return;
    }
    // The shown path has to follow the file, or later comparisons with shownSong would miss the
    // renamed song.
    if (shownSong == file.getFullPathName())
        shownSong = renamed.renamed.getFullPathName();
    librarySaved();
    refreshSongs(renamed.renamed.getFullPathName());
}
} // namespace RecorderUi
