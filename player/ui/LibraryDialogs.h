#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "player/ImportSearch.h"
#include "player/PlayerView.h"
#include "player/PlayerWork.h"

/** The dialogs through which the Media window and the sidebar's compact player bring songs into the
    library and name playlists: the file and folder choosers, "Add songs" and the playlist name. Each
    dialog follows `owner` (it sits over it while it shows) and answers only while `owner` lives.

    Thread: message
*/
namespace RecorderUi
{
/** Adds Cancel (Escape) and the confirming button (Return) to the box, puts it near the pointer and shows
    it modal; the box deletes itself when it closes, and `confirmed` gets it only when the confirming
    button was pressed while `owner` still lives. */
void showConfirmable(juce::AlertWindow* alert, juce::Component& owner, const juce::String& confirmText,
                     std::function<void(juce::AlertWindow&)> confirmed);
/** The chooser for media files (OPEN); `chosen` gets the paths of the files picked, never none. */
void chooseMediaFiles(std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner,
                      std::function<void(const juce::StringArray&)> chosen);
/** The chooser for folders: into the named playlist, or (empty) each folder a playlist of its own;
    `chosen` gets the folders picked, never none. */
void chooseMediaFolders(std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner,
                        const juce::String& playlist, std::function<void(const juce::StringArray&)> chosen);
/** Says "No audio files in this folder." for a folder choice that held no media. */
void sayNoMediaInFolders(juce::Component& owner);
/** Runs a search of the import (`begin` starts one of the search's finds with the end it is given), its
    progress with a Cancel shown over `owner` until it ends; `found` gets what it found, or that it was
    cancelled, while `owner` lives. False (nothing shown) when the search did not start. */
bool searchWithProgress(juce::Component& owner, PlayerLib::ImportSearch& search, const juce::String& title,
                        const juce::String& message,
                        const std::function<bool(PlayerLib::ImportSearch::Done)>& begin,
                        std::function<void(const PlayerLib::ImportSearch::Found&)> found);
/** The progress text of a search of media paths: the one file or folder's name, or how many there are. */
juce::String searchMessage(const juce::StringArray& paths);
/** The "Add songs" dialog for the tasks (none: no dialog) of `bytes` together: copy into the Player
    folder or use the files where they are; `add` gets the choice (true copies). The mode confirmed last
    in the view is offered first, and a confirmed mode is kept there; the view outlives `owner`. */
void askImport(juce::Component& owner, PlayerLib::PlayerView& view,
               const std::vector<PlayerLib::PlayerWork::ImportTask>& tasks, juce::int64 bytes,
               std::function<void(bool copy)> add);
/** The playlist name dialog: "New Playlist" (empty `oldName`) or "Rename Playlist"; `named` gets the
    trimmed name, never an empty one. */
void askPlaylistName(juce::Component& owner, const juce::String& oldName,
                     std::function<void(const juce::String&)> named);
} // namespace RecorderUi
