// Playlists as files and the playlist menu of the sidebar: export as M3U8, import of M3U8, M3U and the
// music library of iTunes / Music, and the operations on a whole playlist.
#include "player/ui/RecorderContent.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "platform/StandardFolders.h"
#include "player/PlaylistFiles.h"
#include "player/ui/LibraryDialogs.h"

namespace RecorderUi
{
// Writes a playlist out as M3U8 text, brings playlists in from files and carries out the choices
// of the playlist menu. An export fixes its text before the file dialog opens and writes it once a
// file is chosen. An import runs from chooseListFile() through a search with progress to
// importPlaylists(), which passes the tasks found to askImport(). The item numbers in
// showPlaylistMenu() are what playlistMenuResult() switches on, so the two must change together.
// Dialogs and the menu answer later, so their callbacks hold the window weakly and the menu's
// choice looks its playlist up again by name.
juce::String Content::playlistText(const juce::String& name) const
{
    const auto* playlist = PlayerLib::findPlaylist(library, name);
    if (playlist == nullptr)
        return {};
    std::vector<PlaylistFiles::M3uEntry> entries;
    const auto folder = playerFolder();
    for (const auto& key : playlist->items)
    {
        const auto song = library.songs.find(key);
        // A key without a song in the library is left out, so the exported file can have fewer
        // entries than the playlist has items.
        if (song == library.songs.end())
            continue;
        const auto& info = song->second;
        // The full path is written, so the entries do not depend on where the playlist file is
        // saved. Without an artist the entry shows the title alone, with no leading dash, and the
        // length is cut to whole seconds.
        entries.push_back({PlayerLib::fileForKey(folder, key).getFullPathName(),
                           info.artist.isNotEmpty() ? info.artist + " - " + info.title : info.title,
                           (int) info.seconds});
    }
    return PlaylistFiles::m3u8Text(entries);
}

void Content::exportPlaylist(const juce::String& name)
{
    if (findPlaylist(name) == nullptr || !mayOpenFileDialog())
        return;
    // The text is made now and copied into the callback: edits to the playlist while the dialog is
    // open do not reach the file.
    const auto text = playlistText(name);
    // Kept in a member because the chooser must outlive this method until its callback has run.
    // Characters a file name cannot have are taken out of the suggestion: "Mix 1/2" is offered as
    // "Mix 12.m3u8".
    fileChooser = std::make_unique<juce::FileChooser>(
        Lang::tr("Export playlist"),
        StandardFolders::music().getChildFile(juce::File::createLegalFileName(name) + ".m3u8"), "*.m3u8");
    fileChooser->launchAsync(
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
            juce::FileBrowserComponent::warnAboutOverwriting,
        [weak = juce::Component::SafePointer<Content>(this), text](const juce::FileChooser& c)
        {
            const auto chosen = c.getResult();
            // A cancelled dialog returns an empty File, which ends the export without a message.
            if (weak != nullptr && chosen != juce::File())
                weak->writePlaylistFile(text, chosen);
        });
}

void Content::writePlaylistFile(const juce::String& text, const juce::File& chosen)
{
    auto target = chosen;
    const auto extension = target.getFileExtension().toLowerCase();
    // The test ignores case, so "Mix.M3U" keeps its name. Another extension is replaced, not added
    // to: "Mix.txt" becomes "Mix.m3u8", and "Mix 1.5" becomes "Mix 1.m3u8".
    if (extension != ".m3u8" && extension != ".m3u")
        target = target.withFileExtension("m3u8");
    const auto written = PlaylistFiles::writeM3u8(target, text);
    if (written.failed())
        setStatusText(Lang::tr("The playlist could not be saved.") + " " + written.getErrorMessage());
    else if (target != chosen)
        // Said, not done silently: the file has another name than the one typed.
        setStatusText(Lang::tr("Playlist exported: ") + target.getFileName() + " " +
                      Lang::tr("(a playlist file ends in .m3u8)"));
    else
        setStatusText(Lang::tr("Playlist exported: ") + target.getFileName());
}

// Opens one dialog for both kinds of import; the flag picks its title and file filter and then
// travels with the chosen file, so that the search knows which format to read.
void Content::chooseListFile(bool fromMusicLibrary)
{
    if (!mayOpenFileDialog())
        return;
    fileChooser = std::make_unique<juce::FileChooser>(
        fromMusicLibrary ? Lang::tr("Choose the Library.xml of iTunes / Music") : Lang::tr("Import playlist"),
        StandardFolders::music(), fromMusicLibrary ? "*.xml" : "*.m3u8;*.m3u");
    fileChooser->launchAsync(
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
        [weak = juce::Component::SafePointer<Content>(this), fromMusicLibrary](const juce::FileChooser& c)
        {
            const auto chosen = c.getResult();
            if (weak != nullptr && chosen != juce::File())
                weak->importListFile(chosen, fromMusicLibrary);
        });
}

void Content::importListFile(const juce::File& file, bool fromMusicLibrary)
{
    // The search belongs to the model's work, not to this window. The start function refers to it
    // and carries its own copy of the file, since the reading goes on after this method has
    // returned.
    auto& search = model.work().importSearch();
    searchWithProgress(
        *this, search,
        fromMusicLibrary ? Lang::tr("Import from iTunes / Music") : Lang::tr("Import playlist"),
        Lang::tr("Reading the songs of ") + file.getFileName(),
        [&search, file, fromMusicLibrary](PlayerLib::ImportSearch::Done done)
        { return search.findInPlaylistFile(file, fromMusicLibrary, std::move(done)); },
        [this](const PlayerLib::ImportSearch::Found& found) { importPlaylists(found); });
}

void Content::importPlaylists(const PlayerLib::ImportSearch::Found& found)
{
    // Asked first, because a cancelled search can also come back without tasks and would then be
    // reported as a file with no songs.
    if (found.cancelled)
    {
        setStatusText(Lang::tr("Import cancelled."));
        return;
    }
    if (found.tasks.empty())
    {
        // A file that could not be read says why, naming it.
        auto text = Lang::tr("No playlist with songs that exist on this computer was found in that file.");
        if (found.error.isNotEmpty())
            text << " " << found.error;
        setStatusText(text);
        return;
    }
    askImport(found.tasks, found.bytes);
}

void Content::showPlaylistMenu(const juce::String& name)
{
    // An empty name, as well as one whose playlist no longer exists, gets the short menu without
    // the items that need a playlist.
    const bool forPlaylist = name.isNotEmpty() && findPlaylist(name) != nullptr;
    const bool clipboard = !songClipboard().isEmpty();
    juce::PopupMenu menu;
    if (forPlaylist)
    {
        menu.addItem(1, Lang::tr("Play"));
        menu.addSeparator();
        menu.addItem(2, Lang::tr("Copy"));
        // Inside a playlist's menu Paste stays visible but disabled while the clipboard is empty;
        // in the short menu the paste item is left out instead.
        menu.addItem(3, Lang::tr("Paste"), clipboard);
        menu.addItem(4, Lang::tr("Duplicate Playlist"));
        menu.addSeparator();
        menu.addItem(5, Lang::tr("Rename Playlist"));
        menu.addItem(6, Lang::tr("Delete Playlist"));
        menu.addSeparator();
        menu.addItem(12, Lang::tr("Add Folder to This Playlist"));
        menu.addItem(7, Lang::tr("Export Playlist (.m3u8)"));
        menu.addSeparator();
    }
    else if (clipboard)
    {
        menu.addItem(10, Lang::tr("Paste as New Playlist"));
        menu.addSeparator();
    }
    menu.addItem(11, Lang::tr("Import Folder as Playlist"));
    menu.addItem(8, Lang::tr("Import Playlist (.m3u8)"));
    menu.addItem(9, Lang::tr("Import from iTunes / Music"));
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
                           .withMousePosition(),
                       [weak = juce::Component::SafePointer<Content>(this), name](int result)
                       {
                           // Zero is the result of a menu closed without a choice.
                           if (weak != nullptr && result != 0)
                               weak->playlistMenuResult(result, name);
                       });
}

void Content::playlistMenuResult(int result, const juce::String& name)
{
    // Looked up by name again, since the playlist may have been deleted while the menu was open.
    // The cases that work on the pointer do nothing when it is null.
    auto* playlist = findPlaylist(name);
    switch (result)
    {
        case 1:
            currentView = PlayerLib::playlistView;
            currentViewKey = name;
            sideList.repaint();
            refreshSongs({});
            // During a take the view still changes to the playlist, but no song is selected or
            // loaded.
            if (!rows.empty() && !recording())
            {
                {
                    // The inner block ends the quiet state before loadSong() runs, so only the
                    // selection of the row is covered by it.
                    const juce::ScopedValueSetter<bool> quiet(quietSelection, true);
                    songsTable->selectRow(0);
                }
                // This is the first row on display, after search and sort, which need not be the
                // first item of the playlist.
                loadSong(rows.front().file, true);
            }
            break;
        case 2:
            if (playlist != nullptr)
            {
                // The clipboard holds library keys, not files, so a paste can check them against
                // the library.
                songClipboard() = playlist->items;
                setStatusText(juce::String(playlist->items.size()) + Lang::tr(" song(s) copied."));
            }
            break;
        case 3:
            pasteIntoPlaylist(name);
            break;
        case 4:
            if (playlist != nullptr)
            {
                pushUndo(Lang::tr("Duplicate Playlist"), false);
                // The items are copied before push_back() changes the container they live in; a
                // reference to them might not survive that.
                const auto items = findPlaylist(name)->items;
                // A copy of "Mix" asks for the name "Mix copy", and uniquePlaylistName() settles
                // the name that is used.
                library.playlists.push_back({uniquePlaylistName(name + Lang::tr(" copy"), {}), items});
                saveLibrary();
                // Only the sidebar is built again: the new playlist is not opened, so the rows on
                // display stay the same.
                rebuildSidebar();
            }
            break;
        case 5:
            // No undo step is pushed here: the dialog's callback hands the step's label to
            // renamePlaylist(), and a cancelled dialog must leave no step.
            askPlaylistName(name, {}, nullptr, false);
            break;
        case 6:
            if (playlist != nullptr)
            {
                pushUndo(Lang::tr("Delete Playlist"), false);
                for (auto it = library.playlists.begin(); it != library.playlists.end(); ++it)
                    if (it->name == name)
                    {
                        // Erasing makes the iterator invalid, so the loop has to end right after
                        // it.
                        library.playlists.erase(it);
                        break;
                    }
                // A deleted playlist that was on display gives way to all songs before
                // refreshSongs() stores the view and builds its rows.
                if (currentView == PlayerLib::playlistView && currentViewKey == name)
                {
                    currentView = PlayerLib::allSongs;
                    currentViewKey = {};
                }
                saveLibrary();
                rebuildSidebar();
                refreshSongs({});
            }
            break;
        case 7:
            exportPlaylist(name);
            break;
        case 8:
            chooseListFile(false);
            break;
        case 9:
            chooseListFile(true);
            break;
        case 10:
        {
            pushUndo(Lang::tr("Paste"), false);
            PlayerLib::Playlist made{uniquePlaylistName(Lang::tr("New Playlist"), {}), {}};
            // Songs removed from the library since the copy are passed over: of 5 copied keys with
            // 2 gone, 3 are pasted, and the status text says 3.
            for (const auto& key : songClipboard())
                if (library.songs.count(key) > 0)
                    made.items.add(key);
            // Count and name are read before the playlist is moved into the library, after which
            // made no longer has to hold them.
            const auto count = made.items.size();
            const auto madeName = made.name;
            library.playlists.push_back(std::move(made));
            saveLibrary();
            rebuildSidebar();
            setStatusText(juce::String(count) + Lang::tr(" song(s) pasted into ") + madeName);
            break;
        }
        case 11:
            // The empty name stands for no existing playlist; case 12 passes the name of the one
            // that is to receive the songs.
            chooseFolders({});
            break;
        case 12:
            if (playlist != nullptr)
                chooseFolders(name);
            break;
        default:
            break;
    }
}
} // namespace RecorderUi
