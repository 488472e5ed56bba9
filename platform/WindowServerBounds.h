#pragma once

#include <memory>

/** Where the display server has a top-level window right now. The framework takes the bounds it asks
    for as the window's at once and hears of the window manager's answer only later, if at all: a window
    manager that does just what was asked sends nothing that the framework tells its listeners.

    The looks go over a display connection of the owner's own, so they never disturb the framework's; it
    is opened at the first look and kept for the next ones, as a window that is being placed is looked at
    many times a second, until the owner closes it or goes.

    Thread: message
*/
class WindowServerBounds
{
public:
    WindowServerBounds();
    ~WindowServerBounds();

    /** The native window's area on the screen in the display's pixels. False when there is no display or
        no such window. */
    bool get(void* nativeWindow, int& x, int& y, int& width, int& height);
    /** Closes the connection until the next look. */
    void close() noexcept;

    WindowServerBounds(const WindowServerBounds&) = delete;
    WindowServerBounds& operator=(const WindowServerBounds&) = delete;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
