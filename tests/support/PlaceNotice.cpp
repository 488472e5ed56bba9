#include "support/PlaceNotice.h"

#include <X11/Xlib.h>

#include <memory>

namespace
{
struct DisplayClose
{
    void operator()(Display* d) const { XCloseDisplay(d); }
};
} // namespace

bool X11Support::sendPlaceNotice(void* nativeWindow, int dx, int dy)
{
    const std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (display == nullptr || nativeWindow == nullptr)
        return false;
    auto* d = display.get();
    const auto window = (Window) reinterpret_cast<unsigned long>(nativeWindow);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, window, &attributes) == 0)
        return false;
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &rootX, &rootY, &child);

    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.event = window;
    event.xconfigure.window = window;
    event.xconfigure.x = rootX + dx;
    event.xconfigure.y = rootY + dy;
    event.xconfigure.width = attributes.width;
    event.xconfigure.height = attributes.height;
    event.xconfigure.border_width = attributes.border_width;
    event.xconfigure.above = None;
    event.xconfigure.override_redirect = False;
    // With no event mask the server hands the notice to the window's own client alone: the window
    // manager, which also listens on the window, must not take it for a change of the client's.
    const bool sent = XSendEvent(d, window, False, NoEventMask, &event) != 0;
    XSync(d, False);
    return sent;
}
