#pragma once

/** Where the display server has a top-level window right now. The framework takes the bounds it asks
    for as the window's at once and hears of the window manager's answer only later, if at all: a window
    manager that does just what was asked sends nothing that the framework tells its listeners.

    Thread: message
*/
namespace WindowServerBounds
{
/** The native window's area on the screen in the display's pixels, asked over a display connection of
    its own so it never disturbs the framework's. False when there is no display or no such window. */
bool get(void* nativeWindow, int& x, int& y, int& width, int& height);
} // namespace WindowServerBounds
