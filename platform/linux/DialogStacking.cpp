#include "platform/DialogStacking.h"

// The framework's display connection is only reachable through its X11 layer's own header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace
{
Window windowOf(void* nativeWindow)
{
    return (Window) reinterpret_cast<unsigned long>(nativeWindow);
}

// Puts the window into the group that `leader` leads, keeping the hints it has.
void joinGroup(Display* display, Window window, Window leader)
{
    XWMHints* held = XGetWMHints(display, window);
    XWMHints hints = held != nullptr ? *held : XWMHints{};
    if (held != nullptr)
        XFree(held);
    // Written again unchanged, the hints would make the window manager look at the window once more.
    if ((hints.flags & WindowGroupHint) != 0 && hints.window_group == leader)
        return;
    hints.flags |= WindowGroupHint;
    hints.window_group = leader;
    XSetWMHints(display, window, &hints);
}

bool isMapped(Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state != IsUnmapped;
}

bool holdsAtom(Display* display, Window window, Atom property, Atom atom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool present = false;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr)
    {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && format == 32; ++i)
            present = present || atoms[i] == atom;
        XFree(data);
    }
    return present;
}

// A window on the screen has its state changed by asking the window manager; one not yet there carries
// it in its property, beside the states the framework wrote.
void addState(Display* display, Window window, Atom added)
{
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    if (holdsAtom(display, window, state, added))
        return;
    if (isMapped(display, window))
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 1; // add
        event.xclient.data.l[1] = (long) added;
        event.xclient.data.l[3] = 1; // asked by an application
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        return;
    }
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&added), 1);
}
} // namespace

bool DialogStacking::keepAbove(void* dialogWindow, const std::vector<void*>& programWindows)
{
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr || dialogWindow == nullptr)
        return false;
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto dialog = windowOf(dialogWindow);
    const auto leader = programWindows.empty() ? dialog : windowOf(programWindows.front());
    for (auto* window : programWindows)
        if (window != nullptr && windowOf(window) != dialog)
            joinGroup(display, windowOf(window), leader);
    joinGroup(display, dialog, leader);
    // Transient for the root: a dialog of its whole group, not of one window of it. Each hint is written
    // only when it is not there yet, as a change makes the window manager look at the window again.
    const Window root = DefaultRootWindow(display);
    Window transientFor = None;
    if (XGetTransientForHint(display, dialog, &transientFor) == 0 || transientFor != root)
        XSetTransientForHint(display, dialog, root);
    const Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    if (!holdsAtom(display, dialog, windowType, dialogType))
        XChangeProperty(display, dialog, windowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&dialogType), 1);
    addState(display, dialog, XInternAtom(display, "_NET_WM_STATE_MODAL", False));
    XFlush(display);
    return true;
}
