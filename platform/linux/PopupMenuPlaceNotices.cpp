#include "platform/PopupMenuPlaceNotices.h"

// The framework's display connection is only reachable through its X11 layer's own header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlibint.h>

#include <array>
#include <atomic>
#include <cstddef>

namespace
{
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

struct Place
{
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0, border = 0;
};

// Read and written only inside the conversion below, which Xlib runs with the display locked, on
// whichever thread reads the connection (the message thread or a renderer's swap).
WireToEvent previousConversion = nullptr;
std::array<Place, 64> lastNotices{};
std::size_t nextSlot = 0;

std::atomic<int> openMenus{0};
bool installed = false; // message thread

// Only the window manager's own notices (sent, not made by the server) repeat unchanged: the server
// reports a real change each time, and such a repeat tells a client nothing it did not know.
Bool convertConfigure(Display* display, XEvent* event, xEvent* wire)
{
    if (previousConversion(display, event, wire) == False)
        return False;
    const auto& notice = event->xconfigure;
    if (!notice.send_event || notice.event != notice.window)
        return True;
    const Place now{notice.window, notice.x, notice.y, notice.width, notice.height, notice.border_width};
    Place* slot = nullptr;
    for (auto& place : lastNotices)
        if (place.window == now.window)
            slot = &place;
    if (slot == nullptr)
    {
        lastNotices[nextSlot] = now;
        nextSlot = (nextSlot + 1) % lastNotices.size();
        return True;
    }
    const bool repeated = slot->x == now.x && slot->y == now.y && slot->width == now.width &&
                          slot->height == now.height && slot->border == now.border;
    *slot = now;
    return repeated && openMenus.load(std::memory_order_relaxed) > 0 ? False : True;
}
} // namespace

void PopupMenuPlaceNotices::install()
{
    if (installed)
        return;
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    installed = true;
    XLockDisplay(display);
    // Xlib hands back the conversion in place, its own for a core event, which the filter runs first.
    previousConversion = XESetWireToEvent(display, ConfigureNotify, convertConfigure);
    XUnlockDisplay(display);
}

void PopupMenuPlaceNotices::menuOpened()
{
    openMenus.fetch_add(1, std::memory_order_relaxed);
}

void PopupMenuPlaceNotices::menuClosed()
{
    openMenus.fetch_sub(1, std::memory_order_relaxed);
}
