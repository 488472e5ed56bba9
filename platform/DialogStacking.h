#pragma once

#include <vector>

/** Keeping a modal box of the program in front of the program's other windows, as the window manager
    stacks them.

    A click on a window's title bar goes to the window manager alone: it raises that window, and the
    program hears nothing it could answer by raising its box again, so a maximised window could bury
    the box that waits for the user's answer. The desktop's way is to tell the window manager: the
    program's windows form one group, and the box is a modal dialog of that group, which the manager
    keeps above every window of it and brings along when any of them is raised.

    Thread: message
*/
namespace DialogStacking
{
/** Marks the native top-level window as a modal dialog of the group of the given native top-level
    windows (the first one leads the group), and puts them all into that group. Best told before the
    box is on the screen; told later, the window manager takes it as a change. Goes over the framework's
    own display connection, so it reaches the server in order with the framework's making and showing
    of the window. False when there is no display or no box. */
bool keepAbove(void* dialogWindow, const std::vector<void*>& programWindows);
} // namespace DialogStacking
