/*
 * Defines the two Xlib calls with C linkage so that each successful open and each close adds to
 * totals kept per thread while at least one counter is alive there. A counter takes a snapshot of
 * the totals and reports differences, so nested counters each see their own span.
 */
#include "support/DisplayConnectionCounter.h"
#include "support/NextSymbol.h"

#include <X11/Xlib.h>

#include <atomic>

namespace
{
thread_local int armedDepth = 0;
thread_local long opens = 0, closes = 0;

using OpenDisplay = Display* (*) (const char*);
using CloseDisplay = int (*)(Display*);
std::atomic<OpenDisplay> realOpen{nullptr};
std::atomic<CloseDisplay> realClose{nullptr};
} // namespace

DisplayConnectionCounter::DisplayConnectionCounter() : openedAtStart(opens), closedAtStart(closes)
{
    ++armedDepth;
}

DisplayConnectionCounter::~DisplayConnectionCounter()
{
    --armedDepth;
}

long DisplayConnectionCounter::opened() const noexcept
{
    return opens - openedAtStart;
}

long DisplayConnectionCounter::stillOpen() const noexcept
{
    // Closing a connection that was opened before the counter counts too: 0 opened and 1 closed
    // gives -1.
    return (opens - openedAtStart) - (closes - closedAtStart);
}

extern "C"
{
    Display* XOpenDisplay(const char* name)
    {
        auto* display = nextSymbol(realOpen, "XOpenDisplay")(name);
        if (display != nullptr && armedDepth > 0)
            ++opens;
        return display;
    }

    int XCloseDisplay(Display* display)
    {
        if (display != nullptr && armedDepth > 0)
            ++closes;
        return nextSymbol(realClose, "XCloseDisplay")(display);
    }
}
