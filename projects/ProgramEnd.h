#pragma once

#include <functional>

/** The end of the program as the open project guards it, for those that restart it or reset its settings
    from elsewhere (the Setup menu): the device state is kept and unsaved changes are offered for saving
    first. The projects controller answers it. Thread: message */
class ProgramEnd
{
public:
    virtual ~ProgramEnd() = default;
    /** Quits and starts the program again, as the user's restart does (refused under remote control). */
    virtual void requestRestart() = 0;
    /** Keeps the device state and offers unsaved changes for saving, then runs `then` unless the user
        cancelled. */
    virtual void prepareToEnd(std::function<void()> then) = 0;
};
