#pragma once

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

/** A test run's own per-user folders: XDG_CONFIG_HOME and XDG_CACHE_HOME point into a temporary folder
    for as long as this lives, so what the program keeps per user (a host's plug-in lists and
    preferences, for every host a test makes over no folder of its own) and what the desktop's parts
    cache (the window manager's log, the sound server's client files) stay out of the user's own
    folders. Made before anything that starts such a part, and ended after it. */
class RunUserFolders
{
    TempFolder root;
    ScopedEnvironment config{"XDG_CONFIG_HOME", root.file("config").getFullPathName().toRawUTF8()};
    ScopedEnvironment cache{"XDG_CACHE_HOME", root.file("cache").getFullPathName().toRawUTF8()};
};
