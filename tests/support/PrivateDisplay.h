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

    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

private:
    pid_t pid = -1;
};
