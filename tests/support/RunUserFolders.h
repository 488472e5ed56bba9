#pragma once

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <optional>

/** A test run's own per-user folders: XDG_CONFIG_HOME and XDG_CACHE_HOME point into a temporary folder
    for as long as this lives, so what the program keeps per user (a host's plug-in lists and
    preferences, for every host a test makes over no folder of its own) and what the desktop's parts
    cache (the window manager's log, the sound server's client files) stay out of the user's own
    folders. Made before anything that starts such a part, and ended after it.

    Where the session names no runtime folder (a bare CI shell), the sound server's client library
    would make one of its own for every config folder it meets (each test process, each test home): a
    folder of random name in the system's temporary folder that nothing removes. It is pointed into
    this run's folder instead. A session's own runtime folder, which the program reads too, is left as
    it is.

    The desktop's settings are read from memory: a settings read through the desktop's settings store
    (the network library's proxy lookup, the accessibility launcher's) makes a folder of the store's in
    the runtime folder or, where the session names none, in the cache folder; a program a test started
    that read late, after this run's folder had gone, made the folder again in the system's temporary
    folder. A fresh config folder holds no settings, so the reads find the defaults either way. */
class RunUserFolders
{
public:
    RunUserFolders()
    {
        if (std::getenv("XDG_RUNTIME_DIR") == nullptr && std::getenv("PULSE_RUNTIME_PATH") == nullptr)
            soundRuntime.emplace("PULSE_RUNTIME_PATH",
                                 root.file("pulse-runtime").getFullPathName().toRawUTF8());
        if (std::getenv("GSETTINGS_BACKEND") == nullptr)
            settingsStore.emplace("GSETTINGS_BACKEND", "memory");
    }

private:
    TempFolder root;
    ScopedEnvironment config{"XDG_CONFIG_HOME", root.file("config").getFullPathName().toRawUTF8()};
    ScopedEnvironment cache{"XDG_CACHE_HOME", root.file("cache").getFullPathName().toRawUTF8()};
    std::optional<ScopedEnvironment> soundRuntime, settingsStore;
};
