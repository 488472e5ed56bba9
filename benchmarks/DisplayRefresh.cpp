/*
 * Adds a RandR mode to the first output, switches the first CRTC to it, and reads a rate back from
 * that CRTC's mode. The constructor keeps its X connection open in display, since the mode lives
 * only as long as that connection, and the destructor undoes the work area before closing it.
 * currentHz opens a connection of its own, so it needs no object and sees whatever state the
 * server holds at that moment.
 */
#include "DisplayRefresh.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <string>

namespace
{
bool hasWorkArea(Display* display)
{
    // True asks only for an existing atom: None means no client has named the property yet, so it
    // cannot be set.
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
    if (workArea == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), workArea, 0, 4, False,
                                          XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
                       type == XA_CARDINAL && count == 4;
    if (data != nullptr)
        XFree(data);
    return found;
}
} // namespace

DisplayRefresh::DisplayRefresh(int hz)
{
    // With a rate of zero or less, display stays null, set stays false and the destructor has
    // nothing to undo.
    if (hz <= 0)
        return;
    display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (resources == nullptr)
        return;
    if (resources->noutput > 0 && resources->ncrtc > 0)
    {
        XWindowAttributes screen{};
        XGetWindowAttributes(display, root, &screen);
        // Blanking adds nothing the framework reads: it divides the dot clock by the totals alone.
        XRRModeInfo info{};
        info.width = info.hTotal = (unsigned int) screen.width;
        info.height = info.vTotal = (unsigned int) screen.height;
        // With totals equal to the visible size, the clock divides back to hz exactly: 1920 x 1080
        // at 60 gives 124,416,000, and currentHz divides that by 2,073,600 to get 60.
        info.dotClock = (unsigned long) screen.width * (unsigned long) screen.height * (unsigned long) hz;
        std::string name =
            std::to_string(screen.width) + "x" + std::to_string(screen.height) + "@" + std::to_string(hz);
        // The mode info only borrows the string's characters, so name has to outlive the
        // XRRCreateMode call.
        info.name = name.data();
        info.nameLength = (unsigned int) name.size();
        const RRMode mode = XRRCreateMode(display, root, &info);
        XRRAddOutputMode(display, resources->outputs[0], mode);
        XSync(display, False);
        // The resources read again know the new mode.
        XRRFreeScreenResources(resources);
        resources = XRRGetScreenResources(display, root);
        set =
            resources != nullptr && XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0,
                                                     0, mode, RR_Rotate_0, resources->outputs, 1) == Success;
        XSync(display, False);
        if (set && !hasWorkArea(display))
        {
            // Xlib takes format 32 items as an array of long, even where long has 64 bits.
            long area[4] = {0, 0, screen.width, screen.height};
            XChangeProperty(display, root, XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(area), 4);
            XSync(display, False);
            // Set only when this object wrote the property, so the destructor leaves a window
            // manager's own work area alone.
            publishedWorkArea = true;
        }
    }
    if (resources != nullptr)
        XRRFreeScreenResources(resources);
}

DisplayRefresh::~DisplayRefresh()
{
    if (display == nullptr)
        return;
    if (publishedWorkArea)
        XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False));
    XCloseDisplay(display);
}

double DisplayRefresh::currentHz()
{
    Display* reader = XOpenDisplay(nullptr);
    if (reader == nullptr)
        return 0.0;
    double hz = 0.0;
    if (!hasWorkArea(reader))
    {
        XCloseDisplay(reader);
        return hz;
    }
    if (XRRScreenResources* resources = XRRGetScreenResources(reader, DefaultRootWindow(reader)))
    {
        if (resources->ncrtc > 0)
        {
            if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(reader, resources, resources->crtcs[0]))
            {
                for (int i = 0; i < resources->nmode; ++i)
                {
                    const auto& mode = resources->modes[i];
                    // No match, as with a disabled CRTC, leaves hz at 0; the checks on the totals
                    // keep a mode without timings from dividing by zero.
                    if (mode.id == crtc->mode && mode.hTotal > 0 && mode.vTotal > 0)
                        hz = (double) mode.dotClock / ((double) mode.hTotal * (double) mode.vTotal);
                }
                XRRFreeCrtcInfo(crtc);
            }
        }
        XRRFreeScreenResources(resources);
    }
    XCloseDisplay(reader);
    return hz;
}
