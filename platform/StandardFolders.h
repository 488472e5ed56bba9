#pragma once

#include <juce_core/juce_core.h>

/** The user's standard folders as the desktop names them.

    Thread: any
*/
namespace StandardFolders
{
/** The per-user application data folder: $XDG_CONFIG_HOME when it is an absolute path, else
    ~/.config. Not created here. */
juce::File applicationData();

/** The per-user state folder, where logs belong: $XDG_STATE_HOME when it is an absolute path, else
    ~/.local/state. Not created here. */
juce::File state();

/** The user's music folder: XDG_MUSIC_DIR of the desktop's user-dirs.dirs when that names a folder,
    else ~/Music. Not created here. */
juce::File music();

/** The user's documents folder: XDG_DOCUMENTS_DIR of the desktop's user-dirs.dirs when that names a
    folder, else ~/Documents. Not created here. */
juce::File documents();
} // namespace StandardFolders
