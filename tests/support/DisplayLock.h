#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

/** Holds the display's keyboard focus for one test at a time. Tests normally get a display of their
    own process; when they share one X server (TESSARO_TEST_SHARED_DISPLAY), a window that takes the
    focus takes it from every other test's window. The lock is per display. */
class DisplayLock
{
public:
    DisplayLock()
    {
        // A private display has no other test on it.
        if (juce::SystemStats::getEnvironmentVariable("TESSARO_TEST_SHARED_DISPLAY", {}).isEmpty())
            return;
        const auto folder = juce::File(TESSARO_ARTEFACT_DIR);
        folder.createDirectory();
        const auto display =
            juce::SystemStats::getEnvironmentVariable("DISPLAY", "none").retainCharacters("0123456789.");
        const auto path = folder.getChildFile("display-focus-" + display + ".lock").getFullPathName();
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
