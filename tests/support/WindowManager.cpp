#include "support/WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>

namespace
{
/** The window a manager names as its own through _NET_SUPPORTING_WM_CHECK, or 0. */
Window supportingWindow(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window result = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data)
            == Success
        && data != nullptr)
    {
        if (type == XA_WINDOW && count == 1)
            result = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    return result;
}
} // namespace

bool ScopedWindowManager::isRunning()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const bool found = supportingWindow(display) != 0;
    XCloseDisplay(display);
    return found;
}

ScopedWindowManager::ScopedWindowManager()
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        return;
    if (isRunning())
    {
        running = true;
        return;
    }
    openbox = std::make_unique<juce::ChildProcess>();
    if (!openbox->start(juce::StringArray{"openbox", "--sm-disable"}, 0))
    {
        openbox.reset();
        return;
    }
    const auto end = juce::Time::getMillisecondCounter() + 5000;
    while (juce::Time::getMillisecondCounter() < end && openbox->isRunning())
    {
        if (isRunning())
        {
            running = true;
            break;
        }
        juce::Thread::sleep(20);
    }
}

ScopedWindowManager::~ScopedWindowManager()
{
    if (openbox != nullptr && openbox->isRunning())
    {
        openbox->kill();
        openbox->waitForProcessToFinish(2000);
    }
}
