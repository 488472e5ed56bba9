// The song menu of the songs table and the operations behind it: play, info, rename, playlists, the
// song clipboard, removing songs and moving their files to the trash.
#include "player/ui/RecorderContent.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/RetroPlayer.h"
#include "platform/Trash.h"

namespace RecorderUi
{
namespace
{
constexpr int addToPlaylistFirstId = 101;
} // namespace

void Content::cellClicked(int row, int, const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown() || row < 0 || row >= (int) rows.size())
        return;
    if (!songsTable->isRowSelected(row))
    {
        const juce::ScopedValueSetter<bool> quiet(quietSelection, true);
        songsTable->selectRow(row);
    }
    announcePending = false;
    showSongMenu(row);
}

juce::PopupMenu Content::songMenu(int row) const
{
    const auto files = selectedRows();
    const bool one = files.size() == 1;
    const auto clicked = juce::File(rows[(size_t) row].file);
    const bool inPlayerFolder = clicked.getParentDirectory() == playerFolder();
    const bool showingPlaylist = currentView == PlayerLib::playlistView;

    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Play"), one);
    menu.addItem(6, Lang::tr("Get Info"), one);
    menu.addItem(2, Lang::tr("Rename"), one && inPlayerFolder);
    juce::PopupMenu playlists;
    playlists.addItem(100, Lang::tr("New Playlist"));
    if (!library.playlists.empty())
        playlists.addSeparator();
    for (size_t i = 0; i < library.playlists.size(); ++i)
        playlists.addItem(addToPlaylistFirstId + (int) i, library.playlists[i].name);
    menu.addSubMenu(Lang::tr("Add to Playlist"), playlists);
    menu.addItem(20, Lang::tr("Copy"));
    menu.addItem(21, Lang::tr("Paste"), showingPlaylist && !songClipboard().isEmpty());
    if (showingPlaylist)
        menu.addItem(7, Lang::tr("Remove from this Playlist"));
    menu.addItem(3, Lang::tr("Show in Folder"), one);
    menu.addSeparator();
    const auto n = juce::String(files.size());
    menu.addItem(8, one ? Lang::tr("Remove from Library")
                        : Lang::tr("Remove ") + n + Lang::tr(" songs from Library"));
    menu.addItem(4,
                 one ? Lang::tr("Move to Trash") : Lang::tr("Move ") + n + Lang::tr(" takes to the Trash"));
    menu.addItem(5, Lang::tr("Select All"));
    menu.addSeparator();
    menu.addItem(30, Lang::tr("Undo ") + model.undoLabel(), model.undoSteps() > 0);
    menu.addItem(31, Lang::tr("Redo ") + model.redoLabel(), model.redoSteps() > 0);
    return menu;
}

void Content::showSongMenu(int row)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    const auto clicked = rows[(size_t) row].file;
    const auto files = selectedRows();
    songMenu(row).showMenuAsync(
        juce::PopupMenu::Options()
            .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
            .withMousePosition(),
        [weak = juce::Component::SafePointer<Content>(this), clicked, files](int result)
        {
            if (weak != nullptr && result != 0)
                weak->songMenuResult(result, clicked, files);
        });
}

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
            if (result >= addToPlaylistFirstId &&
                result - addToPlaylistFirstId < (int) library.playlists.size())
                addToPlaylist(library.playlists[(size_t) (result - addToPlaylistFirstId)].name, files);
            break;
    }
}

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
    if (findPlaylist(name) == nullptr)
        return;
    pushUndo(Lang::tr("Paste"), false);
    auto* playlist = findPlaylist(name);
    int pasted = 0;
    for (const auto& key : songClipboard())
        if (library.songs.count(key) > 0 && !playlist->items.contains(key))
        {
            playlist->items.add(key);
            ++pasted;
        }
    saveLibrary();
    setStatusText(juce::String(pasted) + Lang::tr(" song(s) pasted into ") + name);
    if (currentView == PlayerLib::playlistView && currentViewKey == name)
        refreshSongs({});
}

void Content::removeFromPlaylist(const juce::StringArray& files)
{
    if (findPlaylist(currentViewKey) == nullptr || files.isEmpty())
        return;
    pushUndo(Lang::tr("Remove from Playlist"), false);
    auto* playlist = findPlaylist(currentViewKey);
    for (const auto& f : files)
        playlist->items.removeString(libraryKey(f));
    saveLibrary();
    refreshSongs({});
}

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
        library.songs.erase(key);
        library.order.removeString(key);
        library.removed.addIfNotAlreadyThere(key);
        for (auto& playlist : library.playlists)
            playlist.items.removeString(key);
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
    if (files.isEmpty())
        return;
    bool outside = false;
    for (const auto& f : files)
        outside = outside || f.getParentDirectory() != playerFolder();
    const auto object = files.size() == 1 ? "\"" + files.getFirst().getFileName() + "\""
                                          : juce::String(files.size()) + Lang::tr(" songs");
    auto message = Lang::tr("Move ") + object + Lang::tr(" to the Trash?");
    if (outside)
        message << "\n" << Lang::tr("The original file(s) outside the Player folder are moved.");
    auto* alert =
        new juce::AlertWindow(Lang::tr("Move to Trash"), message, juce::MessageBoxIconType::NoIcon, this);
    alert->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    alert->addButton(Lang::tr("Move to Trash"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*alert);
    alert->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [weak = juce::Component::SafePointer<Content>(this), files](int result)
                               {
                                   if (result == 1 && weak != nullptr)
                                       weak->trashFiles(files);
                               }),
                           true);
}

void Content::trashFiles(const juce::Array<juce::File>& files)
{
    for (const auto& f : files)
    {
        forgetShownSong(f.getFullPathName(), true);
        PlayerLib::waveCacheFile(f).deleteFile();
        if (const auto moved = Trash::moveToTrash(f); moved.wasOk())
            clearUndoHistory();
        else
            setStatusText(Lang::tr("Cannot move \"") + f.getFileName() + Lang::tr("\" to the Trash.") + " " +
                          moved.getErrorMessage());
        const auto key = libraryKey(f.getFullPathName());
        if (!f.existsAsFile() && PlayerLib::isFullPathKey(key))
        {
            library.songs.erase(key);
            library.order.removeString(key);
            for (auto& playlist : library.playlists)
                playlist.items.removeString(key);
            saveLibrary();
        }
    }
    refreshSongs({});
    repaint();
}

void Content::askInfo(const juce::File& file)
{
    const auto key = libraryKey(file.getFullPathName());
    const auto song = library.songs.find(key);
    if (song == library.songs.end())
        return;
    auto* alert = new juce::AlertWindow(Lang::tr("Song Info"), file.getFileName(),
                                        juce::MessageBoxIconType::NoIcon, this);
    alert->addTextEditor("title", song->second.title, Lang::tr("Name:"));
    alert->addTextEditor("artist", song->second.artist, Lang::tr("Artist:"));
    alert->addTextEditor("album", song->second.album, Lang::tr("Album:"));
    alert->addTextEditor("genre", song->second.genre, Lang::tr("Genre:"));
    // The first field takes the focus when the window gets it, not a button.
    if (auto* first = alert->getTextEditor("title"))
        first->setExplicitFocusOrder(1);
    alert->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    alert->addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*alert);
    alert->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [weak = juce::Component::SafePointer<Content>(this), alert, key, file](int result)
            {
                if (result != 1 || weak == nullptr || weak->library.songs.count(key) == 0)
                    return;
                weak->pushUndo(Lang::tr("Song Info"), true);
                auto& info = weak->library.songs.at(key);
                info.title = alert->getTextEditorContents("title").trim();
                info.artist = alert->getTextEditorContents("artist").trim();
                info.album = alert->getTextEditorContents("album").trim();
                info.genre = alert->getTextEditorContents("genre").trim();
                info.edited = true;
                weak->saveLibrary();
                weak->rebuildSidebar();
                weak->refreshSongs(file.getFullPathName());
            }),
        true);
    if (auto* first = alert->getTextEditor("title"))
        DialogUtil::focusFieldWhenShown(*alert, *first);
}

void Content::askRename(const juce::File& file)
{
    auto* alert = new juce::AlertWindow(Lang::tr("Rename take"), Lang::tr("Take name:"),
                                        juce::MessageBoxIconType::NoIcon, this);
    alert->addTextEditor("name", file.getFileNameWithoutExtension(), "Name:");
    if (auto* field = alert->getTextEditor("name"))
        field->setExplicitFocusOrder(1);
    alert->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    alert->addButton(Lang::tr("Rename"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*alert);
    alert->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [weak = juce::Component::SafePointer<Content>(this), alert, file](int result)
                               {
                                   if (result == 1 && weak != nullptr)
                                       weak->renameSong(file, alert->getTextEditorContents("name"));
                               }),
                           true);
    if (auto* field = alert->getTextEditor("name"))
        DialogUtil::focusFieldWhenShown(*alert, *field);
}

void Content::renameSong(const juce::File& file, const juce::String& typed)
{
    const auto base = juce::File::createLegalFileName(typed.trim());
    const auto oldBase = file.getFileNameWithoutExtension();
    if (base.isEmpty() || base == oldBase)
        return;
    const auto target = file.getParentDirectory().getChildFile(base + file.getFileExtension());
    if (target.exists() || !file.moveFileTo(target))
    {
        setStatusText(Lang::tr("Cannot rename: \"") + base + Lang::tr("\" exists or the file is in use."));
        return;
    }
    const auto oldKey = file.getFileName(), newKey = target.getFileName();
    if (const auto song = library.songs.find(oldKey); song != library.songs.end())
    {
        clearUndoHistory();
        auto info = song->second;
        library.songs.erase(song);
        if (!info.edited && info.title == oldBase)
            info.title = base;
        library.songs[newKey] = info;
    }
    if (const int at = library.order.indexOf(oldKey); at >= 0)
        library.order.set(at, newKey);
    for (auto& playlist : library.playlists)
        for (int i = 0; i < playlist.items.size(); ++i)
            if (playlist.items[i] == oldKey)
                playlist.items.set(i, newKey);
    model.songRenamed(file.getFullPathName(), target.getFullPathName());
    if (shownSong == file.getFullPathName())
        shownSong = target.getFullPathName();
    saveLibrary();
    refreshSongs(target.getFullPathName());
}
} // namespace RecorderUi
