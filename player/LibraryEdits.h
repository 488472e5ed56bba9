#pragma once

#include <juce_core/juce_core.h>

#include "player/Library.h"

#include <utility>
#include <vector>

namespace PlayerLib
{
class PlayerModel;

/** The list edits every view of the player model makes the same way, each an undo step of its own
    (`label`, already translated) and written at once: songs moved in the list shown, taken out of a
    playlist, or out of the library (their files stay).

    Thread: message
*/
/** Moves the songs (files) before `targetFile` in the list the model's view shows (its playlist, else
    the library's order); to the end when `targetFile` is empty or one of them. False (no step) when
    there is nothing to move. */
bool moveSongs(PlayerModel& model, const juce::StringArray& files, const juce::String& targetFile,
               const juce::String& label);
/** Takes every occurrence of the songs out of the playlist; false (no step) when there is no such
    playlist or no song. */
bool removeFromPlaylist(PlayerModel& model, const juce::String& playlist, const juce::StringArray& files,
                        const juce::String& label);
/** Takes the songs out of the library, its order and its playlists and notes them as removed, so the
    Player folder's check does not bring them back; the current song leaves the player. False (no step)
    when there is no song. */
bool removeFromLibrary(PlayerModel& model, const juce::StringArray& files, const juce::String& label);
/** Makes a playlist of the songs under the name, or the name with 2, 3 ... when it is taken; with `show`
    the model's view shows it. The name it was given. */
juce::String newPlaylist(PlayerModel& model, const juce::String& name, const juce::StringArray& files,
                         bool show, const juce::String& label);
/** Renames a playlist (a view that shows it follows); false when there is no such playlist or the new
    name is taken. The answered name is an undo step either way, as the dialog's answer is. */
bool renamePlaylist(PlayerModel& model, const juce::String& oldName, const juce::String& newName,
                    const juce::String& label);
/** Adds the library songs of the keys (the song clipboard) to the playlist once each; the number added,
    or -1 (no step) when there is no such playlist. */
int pasteIntoPlaylist(PlayerModel& model, const juce::String& playlist, const juce::StringArray& keys,
                      const juce::String& label);
/** Gives a library song the names typed (trimmed) and marks it edited; false (no step) when the library
    does not hold the key. */
bool setSongInfo(PlayerModel& model, const juce::String& key, const SongInfo& typed,
                 const juce::String& label);
/** What a rename did. */
struct RenameResult
{
    /** The name asked for was empty or the file's own: nothing to do. */
    bool unchanged = true;
    /** The file it has now; empty when the rename failed (the name exists or the file is in use). */
    juce::File renamed;
};
/** Renames a song's file to the typed name (made legal; the extension stays) and follows it in the
    library, its playlists and the player; the undo steps go, as they name the old file. */
RenameResult renameSong(PlayerModel& model, const juce::File& file, const juce::String& typed);
/** Moves the files to the desktop's trash, their waveform caches deleted and the current song unloaded; a
    song kept by its full path leaves the library once its file is gone. Each file that could not be
    moved, with the reason, in order. */
std::vector<std::pair<juce::File, juce::String>> trashSongs(PlayerModel& model,
                                                            const juce::Array<juce::File>& files);
} // namespace PlayerLib
