#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Taking over the music folder of an older version, which did not mark its folder: the folder moves
    aside to a free " OLD" name, a fresh one gets the marker and the first-run defaults, and the old
    content comes back without losing either side (equal files skipped, different ones kept beside as
    " (old)", projects merged scene by scene). The old folder stays, with "ImportLog.txt" in it.

    Thread: message
*/
namespace Migration
{
struct Result
{
    bool done = false;
    int copied = 0;
    int same = 0;
    int oldCopies = 0;
    int moved = 0;
    int scenesAdded = 0;
    juce::String error;
    juce::File oldFolder;
};

/** The leading numeric part of a version: at most three dot-separated runs of digits. */
juce::String plainVersion(const juce::String& version);

/** Writes the version into ".tessaro-data" in the folder when the folder exists. */
void writeVersionMarker(const juce::File& folder, const juce::String& version);

/** The take-over; installDefaults fills the fresh folder before the old content comes back. */
Result takeOverOldFolder(const juce::File& folder, const juce::String& version,
                         const std::function<void()>& installDefaults);

/** True when the folder exists and holds an entry whose name does not begin with ".". */
bool hasVisibleEntries(const juce::File& folder);

/** The folder's name + " OLD", else + " OLD 2", " OLD 3" ..., whichever is free first. */
juce::File freeOldName(const juce::File& folder);

void copyFolder(const juce::File& source, const juce::File& target, Result& result, juce::StringArray& log,
                bool topLevel);
void copyFile(const juce::File& source, const juce::File& target, Result& result, juce::StringArray& log);

/** Adds the old project's scenes to the target project; the number added, or -1 when either file is
    unreadable or the merged file could not be written. */
int mergeScenes(const juce::File& target, const juce::File& old);

juce::String sceneName(const juce::var& scene);
int findScene(const juce::Array<juce::var>& scenes, const juce::String& name);

/** The name of the marker file. */
inline constexpr const char* markerName = ".tessaro-data";
} // namespace Migration
