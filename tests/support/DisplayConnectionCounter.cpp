#include "support/DisplayConnectionCounter.h"

#include <X11/Xlib.h>

#include <atomic>

#include <dlfcn.h>

namespace
{
thread_local int armedDepth = 0;
thread_local long opens = 0, closes = 0;

/** The X library's own entry point of that name, found on first use by any thread. */
template <typename Function> Function real(std::atomic<Function>& cached, const char* name) noexcept
{
    auto function = cached.load(std::memory_order_acquire);
    if (function == nullptr)
    {
        function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        cached.store(function, std::memory_order_release);
    }
    return function;
}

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
    return (opens - openedAtStart) - (closes - closedAtStart);
}

extern "C"
{
    Display* XOpenDisplay(const char* name)
    {
        auto* display = real(realOpen, "XOpenDisplay")(name);
        if (display != nullptr && armedDepth > 0)
            ++opens;
        return display;
    }

    int XCloseDisplay(Display* display)
    {
        if (display != nullptr && armedDepth > 0)
            ++closes;
        return real(realClose, "XCloseDisplay")(display);
    }
}
