#pragma once

#include <cstdlib>
#include <string>

/** How much longer a test waits for another process to see what the program did (a screen reader's
    client finding a window) in a build whose own code runs under a sanitizer: such code runs several
    times slower, and a machine running the whole suite beside it slows it further. The factor is the
    build's (tests/CMakeLists.txt); 1 in a plain build. Nothing waits for a fixed time by it: it only
    lengthens limits on waits for an event. */
#ifdef TESSARO_TEST_WAIT_SCALE
constexpr int testWaitScale = TESSARO_TEST_WAIT_SCALE;
#else
constexpr int testWaitScale = 1;
#endif

/** Hands the factor to the programs the tests start (the screen reader's client reads it), unless the
    run names one itself. */
inline void handWaitScaleToChildren()
{
    ::setenv("TESSARO_TEST_WAIT_SCALE", std::to_string(testWaitScale).c_str(), 0);
}
