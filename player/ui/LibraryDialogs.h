#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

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
/** The chooser for folders: into the named playlist, or (empty) each folder a playlist of its own. A
    choice with no media in it says "No audio files in this folder." and `chosen` is not called. */
void chooseMediaFolders(std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner,
                        const juce::String& playlist, std::function<void(const juce::StringArray&)> chosen);
/** The "Add songs" dialog for the tasks (none: no dialog): copy into the Player folder or use the files
    where they are; `add` gets the choice (true copies). The mode confirmed last in the view is offered
    first, and a confirmed mode is kept there; the view outlives `owner`. */
void askImport(juce::Component& owner, PlayerLib::PlayerView& view,
               const std::vector<PlayerLib::PlayerWork::ImportTask>& tasks,
               std::function<void(bool copy)> add);
/** The playlist name dialog: "New Playlist" (empty `oldName`) or "Rename Playlist"; `named` gets the
    trimmed name, never an empty one. */
void askPlaylistName(juce::Component& owner, const juce::String& oldName,
                     std::function<void(const juce::String&)> named);
} // namespace RecorderUi
