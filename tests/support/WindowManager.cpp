#include "support/WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <functional>
#include <poll.h>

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
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr)
    {
        if (type == XA_WINDOW && count == 1)
            result = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    return result;
}

/** Waits up to `ms` for events on the connection and hands each one to `handle`. */
void handleEvents(Display* display, int ms, const std::function<void(const XEvent&)>& handle)
{
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    if (XPending(display) == 0 && poll(&p, 1, ms) <= 0)
        return;
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
}

/** True once the manager's event loop answers a frame-extents request for a window it does not
    manage. A manager announces itself before it takes requests, and a window mapped in between may
    never be managed; the request is repeated until the answer comes, as one sent too early is lost. */
bool answersRequests(Display* display, juce::uint32 deadline)
{
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(display, probe, PropertyChangeMask);

    bool answered = false;
    while (!answered && juce::Time::getMillisecondCounter() < deadline)
    {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = probe;
        message.xclient.message_type = request;
        message.xclient.format = 32;
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &message);
        XFlush(display);

        const auto resendAt = juce::jmin(juce::Time::getMillisecondCounter() + 250, deadline);
        while (!answered && juce::Time::getMillisecondCounter() < resendAt)
            handleEvents(display, 50,
                         [&](const XEvent& e) {
                             answered = answered || (e.type == PropertyNotify && e.xproperty.atom == extents);
                         });
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return answered;
}

/** Waits until a manager announces itself and answers requests, while `keepWaiting` holds and the
    deadline has not passed. */
bool waitUntilReady(juce::uint32 deadline, const std::function<bool()>& keepWaiting)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    // The announcement is a property of the root window: its change is the event to wait for.
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    bool announced = false;
    while (!(announced = supportingWindow(display) != 0) && keepWaiting() &&
           juce::Time::getMillisecondCounter() < deadline)
        handleEvents(display, 50, [](const XEvent&) {});
    const bool ready = announced && answersRequests(display, deadline);
    XCloseDisplay(display);
    return ready;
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

bool ScopedWindowManager::caughtUp()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    // Generous: a loaded machine may keep the manager waiting.
    const bool answered = answersRequests(display, juce::Time::getMillisecondCounter() + 30000);
    XCloseDisplay(display);
    return answered;
}

ScopedWindowManager::ScopedWindowManager()
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        return;
    // Generous: a loaded machine may take long to start a program.
    const auto deadline = juce::Time::getMillisecondCounter() + 30000;
    if (isRunning())
    {
        running = waitUntilReady(deadline, [] { return true; });
        return;
    }
    openbox = std::make_unique<ChildProgram>();
    if (!openbox->start(juce::StringArray{"openbox", "--sm-disable"}))
    {
        openbox.reset();
        return;
    }
    running = waitUntilReady(deadline, [this] { return !openbox->hasEnded(); });
}

bool ScopedWindowManager::hold()
{
    if (openbox == nullptr || openbox->hasEnded())
        return false;
    held = ::kill(openbox->processId(), SIGSTOP) == 0;
    return held;
}

void ScopedWindowManager::release()
{
    if (held && openbox != nullptr && openbox->running())
        ::kill(openbox->processId(), SIGCONT);
    held = false;
}

ScopedWindowManager::~ScopedWindowManager()
{
    release();
    if (openbox != nullptr && !openbox->hasEnded())
    {
        openbox->stop();
        // Ended by force when it does not stop in time, it cannot take back its announcement, and the
        // next fixture would wait for a manager that is gone.
        if (Display* display = XOpenDisplay(nullptr))
        {
            const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
            if (check != None)
                XDeleteProperty(display, DefaultRootWindow(display), check);
            XCloseDisplay(display);
        }
    }
}
