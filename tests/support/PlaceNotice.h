#pragma once

/** Kept apart from the framework's headers, which clash with Xlib's names. */
namespace X11Support
{
/** Sends the native window the notice a window manager sends of where the window stands (a synthetic
    configure notice), at its place on the screen right now moved by (dx, dy), as the window manager
    does when it focuses or raises the window (unmoved) or while its title bar is dragged. Waits until
    the server has sent it. False when the display or the window is missing. */
bool sendPlaceNotice(void* nativeWindow, int dx, int dy);
} // namespace X11Support
