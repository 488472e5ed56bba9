#pragma once

#include <juce_core/juce_core.h>

/** The desktop's wastebasket, so that what the user deletes can be brought back. On Linux the
    freedesktop.org trash in the user's data folder: the file goes to "files" and a note of where it
    came from and when to "info", where file managers find it.

    Thread: any (one caller per file at a time)
*/
namespace Trash
{
/** The trash folder used: XDG_DATA_HOME (when absolute) or ~/.local/share, then "Trash". */
juce::File folder();

/** Moves a file or folder into the trash under a name no other trashed item has. Fails, leaving the
    item where it was, when it does not exist, when the trash cannot be written or when it lies on
    another file system than the trash (the caller then asks before deleting it for good). */
juce::Result moveToTrash(const juce::File& item);
} // namespace Trash
