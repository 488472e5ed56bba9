#include "platform/StrandedWindowEvents.h"

// The framework's display connection is only reachable through its X11 layer's own header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xlibint.h>

#include <array>
#include <atomic>

namespace
{
using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

// Written on the message thread while the display is locked, before any conversion of ours runs; read
// in the conversions, which Xlib runs with the display locked on whichever thread reads the connection.
Display* watched = nullptr;
Window wakeWindow = 0;
Atom wakeProperty = None;
std::array<WireToEvent, LASTEvent> previousConversions{};

std::atomic<bool> checkPosted{false};

void wakeIfEventsWait()
{
    // Cleared first: events read in from here on post a check of their own.
    checkPosted.store(false);
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr || windowSystem->getDisplay() != watched || watched == nullptr)
        return;
    XLockDisplay(watched);
    // Only counts what the queue holds: nothing is read or sent to ask.
    if (XEventsQueued(watched, QueuedAlready) > 0)
    {
        const long value = 0;
        XChangeProperty(watched, wakeWindow, wakeProperty, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
        XFlush(watched);
    }
    XUnlockDisplay(watched);
}

Bool convert(Display* display, XEvent* event, xEvent* wire)
{
    const auto kept = previousConversions[(size_t) (wire->u.u.type & 0x7f)](display, event, wire);
    // Once per message-loop turn at most, however many events come in.
    if (display == watched && !checkPosted.exchange(true))
        if (!juce::MessageManager::callAsync(wakeIfEventsWait))
            checkPosted.store(false);
    return kept;
}
} // namespace

void StrandedWindowEvents::install()
{
    if (watched != nullptr)
        return;
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;
    XLockDisplay(display);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    attributes.override_redirect = True;
    // Never shown: a place of our own whose property changes the server reports back to us. The
    // framework finds no window of its own in those reports and passes them by.
    wakeWindow = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly,
                               CopyFromParent, CWEventMask | CWOverrideRedirect, &attributes);
    wakeProperty = XInternAtom(display, "_TESSARO_EVENT_WAKE", False);
    watched = display;
    // The core events; an extension's events (a finished shared-memory repaint) the framework looks for
    // itself where it waits for them.
    // (The framework's headers take the name of the first, KeyPress, which is 2.)
    for (int type = 2; type < LASTEvent; ++type)
        if (type != GenericEvent)
            previousConversions[(size_t) type] = XESetWireToEvent(display, type, convert);
    XUnlockDisplay(display);
}
