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

// Repeats passed on while no menu was open, newest last: one read into Xlib's queue before a menu opened
// still reaches the framework after it, and is taken out of the queue then.
std::array<XConfigureEvent, 16> passedRepeats{};
std::size_t nextPassed = 0;

std::atomic<int> openMenus{0};
Display* filteredDisplay = nullptr; // message thread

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
    if (!repeated)
        return True;
    if (openMenus.load(std::memory_order_relaxed) > 0)
        return False;
    passedRepeats[nextPassed] = notice;
    nextPassed = (nextPassed + 1) % passedRepeats.size();
    return True;
}

bool sameNotice(const XConfigureEvent& a, const XConfigureEvent& b)
{
    return a.serial == b.serial && a.window == b.window && a.x == b.x && a.y == b.y && a.width == b.width &&
           a.height == b.height && a.border_width == b.border_width;
}

Bool isPassedRepeat(Display*, XEvent* event, XPointer)
{
    if (event->type != ConfigureNotify || !event->xconfigure.send_event)
        return False;
    for (const auto& passed : passedRepeats)
        if (sameNotice(passed, event->xconfigure))
            return True;
    return False;
}
} // namespace

void PopupMenuPlaceNotices::install()
{
    if (filteredDisplay != nullptr)
        return;
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    filteredDisplay = display;
    XLockDisplay(display);
    // Xlib hands back the conversion in place, its own for a core event, which the filter runs first.
    previousConversion = XESetWireToEvent(display, ConfigureNotify, convertConfigure);
    XUnlockDisplay(display);
}

void PopupMenuPlaceNotices::menuOpened()
{
    openMenus.fetch_add(1, std::memory_order_relaxed);
    if (filteredDisplay == nullptr)
        return;
    XLockDisplay(filteredDisplay);
    XEvent taken;
    while (XCheckIfEvent(filteredDisplay, &taken, isPassedRepeat, nullptr) == True)
    {
    }
    passedRepeats = {};
    XUnlockDisplay(filteredDisplay);
}

void PopupMenuPlaceNotices::menuClosed()
{
    openMenus.fetch_sub(1, std::memory_order_relaxed);
}
