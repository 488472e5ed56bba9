#pragma once

#include <juce_core/juce_core.h>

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
} // namespace PlayerLib
