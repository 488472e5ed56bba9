#pragma once

#include "support/ChildProgram.h"

#include <juce_core/juce_core.h>

#include <memory>

/** Makes sure a window manager runs on the test display, so windows get their frames, work area and
    stacking as on a desktop. Starts openbox when none runs and stops it again when destroyed; leaves
    a manager that was already running alone. */
class ScopedWindowManager
{
public:
    ScopedWindowManager();
    ~ScopedWindowManager();

    /** True when a window manager announces itself on the display. */
    static bool isRunning();

    /** Waits until a running manager has handled what the display told it before this call (a new
        screen size, say): it answers a request sent after those events. False when it does not answer. */
    static bool caughtUp();

    bool available() const noexcept { return running; }

    /** Holds a manager this object started still, as a loaded machine can: until `release()` it frames,
        places and focuses no window. */
    bool hold();
    void release();

    ScopedWindowManager(const ScopedWindowManager&) = delete;
    ScopedWindowManager& operator=(const ScopedWindowManager&) = delete;

private:
    std::unique_ptr<ChildProgram> openbox;
    bool running = false, held = false;
};
