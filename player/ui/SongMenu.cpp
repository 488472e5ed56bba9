// The song menu as both song lists build it, and the dialogs behind its choices.
#include "player/ui/SongMenu.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "player/PlayerModel.h"
#include "player/PlayerView.h"
#include "player/ui/LibraryDialogs.h"

namespace RecorderUi
{
// Builds the menu only; the caller shows it and acts on the item ID returned. Play, Get Info,
// Rename and Show in Folder need exactly one song. The clicked song serves just to decide whether
// Rename is possible.
juce::PopupMenu songMenu(const PlayerLib::PlayerModel& model, const juce::StringArray& files,
                         const juce::String& clicked, const juce::StringArray& clipboard)
{
    const bool one = files.size() == 1;
    const auto& library = model.library();
    // Only a file directly in the Player folder passes; one in a subfolder has another parent, so
    // Rename is greyed out for it.
    const bool inPlayerFolder = juce::File(clicked).getParentDirectory() == model.folder();
    const bool showingPlaylist = model.view().view == PlayerLib::playlistView;

    juce::PopupMenu menu;
    menu.addItem(playSongItem, Lang::tr("Play"), one);
    menu.addItem(songInfoItem, Lang::tr("Get Info"), one);
    menu.addItem(renameSongItem, Lang::tr("Rename"), one && inPlayerFolder);
    juce::PopupMenu playlists;
    playlists.addItem(newPlaylistOfSongsItem, Lang::tr("New Playlist"));
    if (!library.playlists.empty())
        playlists.addSeparator();
    // The ID carries the playlist's index: the third playlist gets addToPlaylistFirstItem + 2. The
    // caller has to subtract the same base, and the playlists must still be in the same order when
    // the answer comes.
    for (size_t i = 0; i < library.playlists.size(); ++i)
        playlists.addItem(addToPlaylistFirstItem + (int) i, library.playlists[i].name);
    menu.addSubMenu(Lang::tr("Add to Playlist"), playlists);
    menu.addItem(copySongsItem, Lang::tr("Copy"));
    // Paste stays visible but greyed out when no playlist is shown or nothing was copied, while
    // the removal from a playlist below is left out altogether.
    menu.addItem(pasteSongsItem, Lang::tr("Paste"), showingPlaylist && !clipboard.isEmpty());
    if (showingPlaylist)
        menu.addItem(removeFromPlaylistItem, Lang::tr("Remove from this Playlist"));
    menu.addItem(showInFolderItem, Lang::tr("Show in Folder"), one);
    menu.addSeparator();
    const auto n = juce::String(files.size());
    menu.addItem(removeFromLibraryItem, one ? Lang::tr("Remove from Library")
                                            : Lang::tr("Remove ") + n + Lang::tr(" songs from Library"));
    menu.addItem(trashSongsItem,
                 one ? Lang::tr("Move to Trash") : Lang::tr("Move ") + n + Lang::tr(" takes to the Trash"));
    menu.addItem(selectAllSongsItem, Lang::tr("Select All"));
    menu.addSeparator();
    // The label names the step that would be undone or redone; with no steps the item is disabled.
    menu.addItem(undoSongsItem, Lang::tr("Undo ") + model.undoLabel(), model.undoSteps() > 0);
    menu.addItem(redoSongsItem, Lang::tr("Redo ") + model.redoLabel(), model.redoSteps() > 0);
    return menu;
}

// Hands all four fields to the callback once confirmed, whether changed or not. An emptied field
// arrives as an empty string, so the callback has to decide what that means.
void askSongInfo(juce::Component& owner, const juce::File& file, const PlayerLib::SongInfo& info,
                 std::function<void(const PlayerLib::SongInfo&)> typed)
{
    auto* alert = new juce::AlertWindow(Lang::tr("Song Info"), file.getFileName(),
                                        juce::MessageBoxIconType::NoIcon, &owner);
    alert->addTextEditor("title", info.title, Lang::tr("Name:"));
    // The first argument is the key by which the callback below reads the field back, so the two
    // have to match.
    alert->addTextEditor("artist", info.artist, Lang::tr("Artist:"));
    alert->addTextEditor("album", info.album, Lang::tr("Album:"));
    alert->addTextEditor("genre", info.genre, Lang::tr("Genre:"));
    // The first field takes the focus when the window gets it, not a button.
    if (auto* first = alert->getTextEditor("title"))
        first->setExplicitFocusOrder(1);
    showConfirmable(alert, owner, "OK",
                    [typed = std::move(typed)](juce::AlertWindow& box)
                    {
                        PlayerLib::SongInfo names;
                        names.title = box.getTextEditorContents("title");
                        names.artist = box.getTextEditorContents("artist");
                        names.album = box.getTextEditorContents("album");
                        names.genre = box.getTextEditorContents("genre");
                        typed(names);
                    });
    // The box is used again after showConfirmable(), so that call must return while the box is
    // still open and not wait for the answer.
    if (auto* first = alert->getTextEditor("title"))
        DialogUtil::focusFieldWhenShown(*alert, *first);
}

// The field starts with the name without its extension, and the callback gets the text exactly as
// typed. Checking it and putting the extension back is not done here.
void askSongName(juce::Component& owner, const juce::File& file,
                 std::function<void(const juce::String&)> typed)
{
    auto* alert = new juce::AlertWindow(Lang::tr("Rename take"), Lang::tr("Take name:"),
                                        juce::MessageBoxIconType::NoIcon, &owner);
    alert->addTextEditor("name", file.getFileNameWithoutExtension(), "Name:");
    if (auto* field = alert->getTextEditor("name"))
        field->setExplicitFocusOrder(1);
    showConfirmable(alert, owner, Lang::tr("Rename"),
                    [typed = std::move(typed)](juce::AlertWindow& box)
                    { typed(box.getTextEditorContents("name")); });
    if (auto* field = alert->getTextEditor("name"))
        DialogUtil::focusFieldWhenShown(*alert, *field);
}

void askTrash(juce::Component& owner, const juce::Array<juce::File>& files, const juce::File& playerFolder,
              std::function<void()> confirmed)
{
    if (files.isEmpty())
        return;
    // One file whose parent is not the Player folder is enough to add the warning that originals
    // will be moved. A file in a subfolder counts as outside too.
    bool outside = false;
    for (const auto& f : files)
        outside = outside || f.getParentDirectory() != playerFolder;
    const auto object = files.size() == 1 ? "\"" + files.getFirst().getFileName() + "\""
                                          : juce::String(files.size()) + Lang::tr(" songs");
    auto message = Lang::tr("Move ") + object + Lang::tr(" to the Trash?");
    if (outside)
        message << "\n" << Lang::tr("The original file(s) outside the Player folder are moved.");
    auto* alert =
        new juce::AlertWindow(Lang::tr("Move to Trash"), message, juce::MessageBoxIconType::NoIcon, &owner);
    // The callback acts on result 1 alone, so Cancel and Escape, which give 0, leave the files
    // where they are.
    alert->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    alert->addButton(Lang::tr("Move to Trash"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*alert);
    // The box deletes itself when dismissed, through the last argument. The callback runs later,
    // so it checks that the owner still exists before it calls confirmed, which may depend on it.
    alert->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [weak = juce::Component::SafePointer<juce::Component>(&owner),
                                confirmed = std::move(confirmed)](int result)
                               {
                                   if (result == 1 && weak != nullptr)
                                       confirmed();
                               }),
                           true);
}
} // namespace RecorderUi
