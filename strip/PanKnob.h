#pragma once

#include <functional>

/** The strips' pan control. */
class PanKnob
{
public:
    /** Called after the user switched the pan display mode of all strips; the main window fills it
        while it exists. Thread: message */
    static std::function<void()>& modeChangedHook()
    {
        static std::function<void()> hook;
        return hook;
    }
};
