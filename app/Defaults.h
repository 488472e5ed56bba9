#pragma once

#include <juce_core/juce_core.h>

/** The first-run defaults: the factory effect presets, the channel presets and the default project,
    written from the embedded resources into the user's music folder without ever overwriting a file.
    A marker records a run that left channel presets in place; a run with the marker but an empty
    presets folder installs again. "defaults_install_log.txt" describes the last run that installed.

    Thread: message
*/
namespace Defaults
{
/** The whole installation; runs at every start. The project to open when no other is to be opened
    becomes the default project in the music folder when that file is there after the run (found or
    written now); otherwise it is left as it was. */
void install(juce::File& startProject);

/** Copies the "*.plist" files directly in the source folder that the target folder lacks. */
void copyAbsentPresets(const juce::File& source, const juce::File& target);

/** The number of "*.plist" files directly in the folder (0 when it is not a folder). */
int countPresets(const juce::File& folder);

/** Writes the embedded factory effect presets of every effect that has no folder in "Plug-In
    Presets" yet. */
void installFactoryFxPresets();
} // namespace Defaults
