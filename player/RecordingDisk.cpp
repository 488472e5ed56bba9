/*
 * Measures free space even for a path not made yet, by climbing to its nearest existing parent
 * folder.
 */
#include "player/RecordingDisk.h"

namespace RecordingDisk
{
juce::int64 freeBytes(const juce::File& place)
{
    auto folder = place;
    // A root is its own parent, so comparing the two ends the climb when nothing on the path
    // exists.
    while (!folder.exists() && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();
    return juce::jmax((juce::int64) 0, folder.getBytesFreeOnVolume());
}
} // namespace RecordingDisk
