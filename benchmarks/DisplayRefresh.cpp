#include "DisplayRefresh.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <string>

DisplayRefresh::DisplayRefresh(int hz)
{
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
        info.dotClock = (unsigned long) screen.width * (unsigned long) screen.height * (unsigned long) hz;
        std::string name =
            std::to_string(screen.width) + "x" + std::to_string(screen.height) + "@" + std::to_string(hz);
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
    }
    if (resources != nullptr)
        XRRFreeScreenResources(resources);
}

DisplayRefresh::~DisplayRefresh()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

double DisplayRefresh::currentHz()
{
    Display* reader = XOpenDisplay(nullptr);
    if (reader == nullptr)
        return 0.0;
    double hz = 0.0;
    if (XRRScreenResources* resources = XRRGetScreenResources(reader, DefaultRootWindow(reader)))
    {
        if (resources->ncrtc > 0)
        {
            if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(reader, resources, resources->crtcs[0]))
            {
                for (int i = 0; i < resources->nmode; ++i)
                {
                    const auto& mode = resources->modes[i];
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
