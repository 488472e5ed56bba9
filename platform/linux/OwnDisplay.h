#pragma once

#include <X11/Xlib.h>

#include <memory>

/** A display connection of the desktop services' own, apart from the framework's: a request on it never
    waits for the framework's connection, whose lock the message thread may be waiting for.

    Thread: any (each connection is used by one thread at a time)
*/
namespace OwnDisplay
{
struct Closer
{
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using Handle = std::unique_ptr<Display, Closer>;

/** The default display, or null when there is none. */
Handle open();
} // namespace OwnDisplay
