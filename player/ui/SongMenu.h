#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace PlayerLib
{
class PlayerModel;
struct SongInfo;
} // namespace PlayerLib

/** The song menu that the Media window's songs table and the sidebar's compact player open on a right
    click, built from the player model, and the dialogs of its choices (Get Info, Rename, Move to Trash).
    Each dialog sits over `owner` and answers only while `owner` lives.

    Thread: message
*/
namespace RecorderUi
{
/** The song menu's item ids. */
enum SongMenuItem
{
    playSongItem = 1,
    renameSongItem = 2,
    showInFolderItem = 3,
    trashSongsItem = 4,
    selectAllSongsItem = 5,
    songInfoItem = 6,
    removeFromPlaylistItem = 7,
    removeFromLibraryItem = 8,
    copySongsItem = 20,
    pasteSongsItem = 21,
    undoSongsItem = 30,
    redoSongsItem = 31,
    newPlaylistOfSongsItem = 100,
    /** "Add to Playlist", then the library's playlists in order. */
    addToPlaylistFirstItem = 101
};

/** The song menu for the files selected, `clicked` the one clicked: Play, Get Info, Rename (a file of the
    Player folder), Add to Playlist, Copy, Paste (of the keys on `clipboard`) and "Remove from this
    Playlist" (while a playlist shows), Show in Folder, Remove from Library, Move to Trash, Select All, Undo
    and Redo. */
juce::PopupMenu songMenu(const PlayerLib::PlayerModel& model, const juce::StringArray& files,
                         const juce::String& clicked, const juce::StringArray& clipboard);
/** The "Song Info" dialog of a library song; `typed` gets the names typed on OK. */
void askSongInfo(juce::Component& owner, const juce::File& file, const PlayerLib::SongInfo& info,
                 std::function<void(const PlayerLib::SongInfo&)> typed);
/** The "Rename take" dialog; `typed` gets the name typed on Rename. */
void askSongName(juce::Component& owner, const juce::File& file,
                 std::function<void(const juce::String&)> typed);
/** Asks before files go to the trash (saying so for files outside the Player folder); `confirmed` runs
    on "Move to Trash". */
void askTrash(juce::Component& owner, const juce::Array<juce::File>& files, const juce::File& playerFolder,
              std::function<void()> confirmed);
} // namespace RecorderUi
