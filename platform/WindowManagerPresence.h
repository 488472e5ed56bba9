#pragma once

/** Whether a window manager runs on the display: only then does a new top-level window get a frame and
    a place of the manager's choosing.

    Thread: message
*/
namespace WindowManagerPresence
{
/** True when a window manager names itself on the display's root window, asked over a display connection
    of its own so it never waits for the framework's; false without a display. */
bool running();
} // namespace WindowManagerPresence
