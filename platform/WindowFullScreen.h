#pragma once

/** A top-level window over the whole screen, without the window manager's frame: the desktop's own full
    screen, which the window manager keeps until it is asked to end it and then gives the window back its
    frame and its place.

    Thread: message
*/
namespace WindowFullScreen
{
/** Asks the window manager to show the native top-level window full screen, or to end that. The request
    goes over a display connection of its own, so it never waits for the framework's. False when there is
    no display or no window manager that offers full screen. */
bool set(void* nativeWindow, bool fullScreen);

/** True when the window manager has the native top-level window maximised both ways, however that came
    about (its title bar's button, a key of its own, the program's request); asked over a display
    connection of its own. False when there is no display or no such window. */
bool isMaximised(void* nativeWindow);
} // namespace WindowFullScreen
