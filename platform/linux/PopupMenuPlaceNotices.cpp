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

// One for the process, as the framework's display connection, whose conversion hook this is, and its
// pop-up menus are. Read and written only with the display locked: in the conversion below, which Xlib
// runs on whichever thread reads the connection (the message thread or a renderer's swap), and as a menu
// opens.
WireToEvent previousConversion = nullptr;
std::array<Place, 64> lastNotices{};
std::size_t nextSlot = 0;

std::atomic<int> openMenus{0};
Display* filteredDisplay = nullptr; // message thread

// The entry of the window, made (in place of the oldest) when it has none yet.
Place& placeOf(Window window)
{
    for (auto& place : lastNotices)
        if (place.window == window)
            return place;
    auto& slot = lastNotices[nextSlot];
    nextSlot = (nextSlot + 1) % lastNotices.size();
    slot = Place{window};
    return slot;
}

bool says(const Place& place, const XConfigureEvent& notice)
{
    return place.x == notice.x && place.y == notice.y && place.width == notice.width &&
           place.height == notice.height && place.border == notice.border_width;
}

// Only the window manager's own notices (sent, not made by the server) repeat unchanged: the server
// reports a real change each time, and such a repeat tells a client nothing it did not know.
bool isOwnNotice(const XEvent& event)
{
    return event.type == ConfigureNotify && event.xconfigure.send_event &&
           event.xconfigure.event == event.xconfigure.window;
}

Bool convertConfigure(Display* display, XEvent* event, xEvent* wire)
{
    if (previousConversion(display, event, wire) == False)
        return False;
    if (!isOwnNotice(*event))
        return True;
    const auto& notice = event->xconfigure;
    auto& place = placeOf(notice.window);
    const bool repeated = says(place, notice);
    place = Place{notice.window, notice.x, notice.y, notice.width, notice.height, notice.border_width};
    return repeated && openMenus.load(std::memory_order_relaxed) > 0 ? False : True;
}

// A notice still in the queue that says the window stands where it stands now.
Bool isRepeatOfThePlaceNow(Display*, XEvent* event, XPointer)
{
    return isOwnNotice(*event) && says(placeOf(event->xconfigure.window), event->xconfigure) ? True : False;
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
    // The window manager's first notice of a window's place after it was framed may come only when the
    // window takes the focus, so the place each window with a title bar has now is asked for here; a
    // notice that says the same, read in before the menu opened or after, is held back.
    XLockDisplay(filteredDisplay);
    const auto root = DefaultRootWindow(filteredDisplay);
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        auto* peer = juce::ComponentPeer::getPeer(i);
        if ((peer->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar) == 0)
            continue;
        const auto window = (Window) peer->getNativeHandle();
        XWindowAttributes attributes{};
        int x = 0, y = 0;
        Window child = 0;
        if (XGetWindowAttributes(filteredDisplay, window, &attributes) == 0 ||
            XTranslateCoordinates(filteredDisplay, window, root, 0, 0, &x, &y, &child) == 0)
            continue;
        placeOf(window) = Place{window, x, y, attributes.width, attributes.height, attributes.border_width};
    }
    XEvent taken;
    while (XCheckIfEvent(filteredDisplay, &taken, isRepeatOfThePlaceNow, nullptr) == True)
    {
    }
    XUnlockDisplay(filteredDisplay);
}

void PopupMenuPlaceNotices::menuClosed()
{
    openMenus.fetch_sub(1, std::memory_order_relaxed);
}
