#include "platform/WindowWithdraw.h"

#include "platform/linux/OwnDisplay.h"

bool WindowWithdraw::tell(void* nativeWindow)
{
    if (nativeWindow == nullptr)
        return false;
    const auto display = OwnDisplay::open();
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display.get());
    const auto window = (Window) reinterpret_cast<unsigned long>(nativeWindow);
    // The framework has unmapped the window already; the unmap is repeated here so that the note never
    // reaches the window manager before it, whichever connection the server serves first.
    XUnmapWindow(display.get(), window);
    XEvent event{};
    event.xunmap.type = UnmapNotify;
    event.xunmap.event = root;
    event.xunmap.window = window;
    event.xunmap.from_configure = False;
    const bool sent = XSendEvent(display.get(), root, False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XFlush(display.get());
    return sent;
}
