#include "platform/WindowServerBounds.h"

#include "platform/linux/OwnDisplay.h"

bool WindowServerBounds::get(void* nativeWindow, int& x, int& y, int& width, int& height)
{
    if (nativeWindow == nullptr)
        return false;
    const auto display = OwnDisplay::open();
    if (display == nullptr)
        return false;
    const auto window = (Window) reinterpret_cast<unsigned long>(nativeWindow);
    Window root = None, child = None;
    int localX = 0, localY = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    // Inside the window manager's frame the window's own position is the frame's offset: the screen
    // position comes from the root window's coordinates.
    if (XGetGeometry(display.get(), window, &root, &localX, &localY, &w, &h, &border, &depth) == 0 ||
        XTranslateCoordinates(display.get(), window, root, 0, 0, &x, &y, &child) == 0)
        return false;
    width = (int) w;
    height = (int) h;
    return true;
}
