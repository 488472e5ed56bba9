#pragma once

#include <sys/types.h>

/** A virtual X display of this test process alone.

    ctest runs the tests as parallel processes; on one shared X server their windows take keyboard
    focus and pointer grabs from each other. Each process therefore starts its own Xvfb (about 0.1 s)
    and points DISPLAY at it. The server ends with the process, also when a test crashes. Set
    TESSARO_TEST_SHARED_DISPLAY to use the DISPLAY given instead. */
class PrivateDisplay
{
public:
    PrivateDisplay();
    ~PrivateDisplay();

    bool isRunning() const noexcept { return pid > 0; }

    /** Gives the screen of the display this size (at most the 1920 x 1080 it starts with) and waits until
        a running window manager has fitted its work area into it; the framework's list of displays is
        the caller's to refresh. False when the display cannot be resized. */
    static bool setScreenSize(int width, int height);

    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

private:
    pid_t pid = -1;
};
