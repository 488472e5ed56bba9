/*
 * Tells where a window stands on the screen, over an X11 connection of its own that the first
 * `get` opens and later calls share until `close` or the destructor drops it.
 */
#include "platform/WindowServerBounds.h"

#include "platform/linux/OwnDisplay.h"

struct WindowServerBounds::Connection
{
    OwnDisplay::Handle display;
};

WindowServerBounds::WindowServerBounds() = default;

WindowServerBounds::~WindowServerBounds() = default;

void WindowServerBounds::close() noexcept
{
    connection.reset();
}

bool WindowServerBounds::get(void* nativeWindow, int& x, int& y, int& width, int& height)
{
    if (nativeWindow == nullptr)
        return false;
    if (connection == nullptr)
    {
        auto display = OwnDisplay::open();
        if (display == nullptr)
            return false;
        // Kept only once it is open, so after a failed try, or after `close`, the next call opens
        // one afresh.
        connection = std::make_unique<Connection>(Connection{std::move(display)});
    }
    auto* display = connection->display.get();
    const auto window = (Window) reinterpret_cast<unsigned long>(nativeWindow);
    Window root = None, child = None;
    int localX = 0, localY = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    // Inside the window manager's frame the window's own position is the frame's offset: the screen
    // position comes from the root window's coordinates.
    if (XGetGeometry(display, window, &root, &localX, &localY, &w, &h, &border, &depth) == 0 ||
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child) == 0)
        return false;
    // The size is the window's inside, without its border.
    width = (int) w;
    height = (int) h;
    return true;
}
