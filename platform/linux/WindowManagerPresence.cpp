#include "platform/WindowManagerPresence.h"

#include "platform/linux/OwnDisplay.h"

#include <X11/Xatom.h>

namespace
{
/** The window that the property names on that window, or None. */
Window namedWindow(Display* display, Window on, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, on, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<const Window*>(data);
    if (data != nullptr)
        XFree(data);
    return named;
}
} // namespace

bool WindowManagerPresence::running()
{
    const auto display = OwnDisplay::open();
    if (display == nullptr)
        return false;
    const Atom check = XInternAtom(display.get(), "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    // A manager that ended leaves its mark on the root window; its check window, which names itself
    // too, goes with it.
    const Window child = namedWindow(display.get(), DefaultRootWindow(display.get()), check);
    return child != None && namedWindow(display.get(), child, check) == child;
}
