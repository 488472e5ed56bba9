/*
 * Interns the atoms on the first call; later calls get that cached result, even a failure.
 */
#include "BenchDisplay.h"

#include "support/PrivateDisplay.h"

#include <X11/Xlib.h>

#include <initializer_list>

bool useOwnDisplay()
{
    // Constructed before the lambda runs, since XOpenDisplay(nullptr) picks its server from
    // DISPLAY.
    static PrivateDisplay display;
    static const bool atomsMade = []
    {
        auto* x = XOpenDisplay(nullptr);
        if (x == nullptr)
            return false;
        // False makes XInternAtom create a missing name instead of returning None.
        for (const char* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
            XInternAtom(x, name, False);
        XCloseDisplay(x);
        return true;
    }();
    return atomsMade;
}
