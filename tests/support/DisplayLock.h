#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

/** Holds the display's keyboard focus for one test at a time. ctest runs tests in parallel processes
    on one X server, and a window that takes the focus takes it from every other test's window, which
    then loses its focused component. Tests that need keyboard focus hold this lock while they run. */
class DisplayLock
{
public:
    DisplayLock()
    {
        const auto folder = juce::File(TESSARO_ARTEFACT_DIR);
        folder.createDirectory();
        const auto path = folder.getChildFile("display-focus.lock").getFullPathName();
        fd = ::open(path.toRawUTF8(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0)
            ::flock(fd, LOCK_EX);
    }

    ~DisplayLock()
    {
        if (fd >= 0)
            ::close(fd);
    }

    DisplayLock(const DisplayLock&) = delete;
    DisplayLock& operator=(const DisplayLock&) = delete;

private:
    int fd = -1;
};
