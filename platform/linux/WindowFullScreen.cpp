/*
 * Asks the X11 window manager to switch a window in or out of full screen, and reads back whether
 * a window is maximised. Both calls open a display connection of their own and work through the
 * window manager's published properties. The change is a request sent to the root window, made
 * only if the manager lists full screen as supported.
 */
#include "platform/WindowFullScreen.h"

#include "platform/linux/OwnDisplay.h"

#include <X11/Xatom.h>

namespace
{
// True when a window manager names itself on the root window, and lists full screen among what it does.
bool managerOffersFullScreen(Display* display, Window root, Atom fullScreen)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr)
        return false;
    bool found = false;
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    // Xlib hands over 32-bit items as an array of longs, which is what makes the Atom cast valid.
    // A property in another format is treated as not listing it.
    for (unsigned long i = 0; i < count && format == 32; ++i)
        found = found || atoms[i] == fullScreen;
    XFree(data);
    return found;
}
} // namespace

// True means that the request was sent, not that the window has changed; the manager acts on it
// later and may decline. A null window, no display or no support gives false.
bool WindowFullScreen::set(void* nativeWindow, bool fullScreen)
{
    if (nativeWindow == nullptr)
        return false;
    const auto display = OwnDisplay::open();
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display.get());
    const Atom state = XInternAtom(display.get(), "_NET_WM_STATE", False);
    const Atom full = XInternAtom(display.get(), "_NET_WM_STATE_FULLSCREEN", False);
    if (!managerOffersFullScreen(display.get(), root, full))
        return false;

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) reinterpret_cast<unsigned long>(nativeWindow);
    event.xclient.message_type = state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = fullScreen ? 1 : 0; // add or remove
    event.xclient.data.l[1] = (long) full;
    // The message can name two states to change at once; zero says there is only one.
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 1; // asked by an application
    // Window managers listen on the root with these masks, so the request goes there, while the
    // event itself names the window concerned.
    const bool sent = XSendEvent(display.get(), root, False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    // XSendEvent only queues the request, so it is pushed out before returning.
    XFlush(display.get());
    return sent;
}

// Maximised means both directions: a window stretched only in height, as when tiled to one side,
// gives false. So does a window without the state property.
bool WindowFullScreen::isMaximised(void* nativeWindow)
{
    if (nativeWindow == nullptr)
        return false;
    const auto display = OwnDisplay::open();
    if (display == nullptr)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const auto window = (Window) reinterpret_cast<unsigned long>(nativeWindow);
    if (XGetWindowProperty(display.get(), window, XInternAtom(display.get(), "_NET_WM_STATE", False), 0, 64,
                           False, XA_ATOM, &type, &format, &count, &after, &data) != Success ||
        data == nullptr)
        return false;
    const Atom vertical = XInternAtom(display.get(), "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(display.get(), "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    bool tall = false, wide = false;
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && format == 32; ++i)
    {
        tall = tall || atoms[i] == vertical;
        wide = wide || atoms[i] == horizontal;
    }
    // Xlib allocated the list, so it must be released with XFree once the atoms have been
    // compared.
    XFree(data);
    return tall && wide;
}
