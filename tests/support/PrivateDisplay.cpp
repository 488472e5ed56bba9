#include "support/PrivateDisplay.h"

#include "support/WindowManager.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

PrivateDisplay::PrivateDisplay()
{
    if (std::getenv("TESSARO_TEST_SHARED_DISPLAY") != nullptr)
        return;

    int fds[2];
    if (pipe(fds) != 0)
        return;

    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        // The read end goes first: when it is fd 3 itself, closing it after the dup2 would close the
        // write end that Xvfb reports on.
        close(fds[0]);
        if (fds[1] != 3)
        {
            dup2(fds[1], 3);
            close(fds[1]);
        }
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
        {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               "-noreset", (char*) nullptr);
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        return;
    }

    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0)
    {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);

    if (number.empty())
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);

    // Xvfb names its display before it serves clients, and a SIGTERM in that window is forgotten when
    // the server enters its loop, so a short test run left the destructor waiting for ever. The
    // connection set-up is answered only from inside the loop: once it is, the server can be ended.
    if (Display* probe = XOpenDisplay((":" + number).c_str()))
        XCloseDisplay(probe);
}

PrivateDisplay::~PrivateDisplay()
{
    if (pid <= 0)
        return;
    // The server sees a termination signal only when it next wakes; one that lands just before it goes
    // to sleep waits for its ten-minute timeout. The signal is sent again until it ends.
    for (int i = 0; i < 200; ++i)
    {
        kill(pid, SIGTERM);
        for (int j = 0; j < 10; ++j)
        {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return;
            usleep(10000);
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

namespace
{
/** The work area the window manager announces on the root window; empty when it announces none. */
bool readWorkArea(Display* display, long area[4])
{
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
    if (workArea == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(display, DefaultRootWindow(display), workArea, 0, 4, False,
                                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
                      type == XA_CARDINAL && format == 32 && count >= 4;
    if (read)
        for (int i = 0; i < 4; ++i)
            area[i] = reinterpret_cast<long*>(data)[i];
    if (data != nullptr)
        XFree(data);
    return read;
}

bool hasWindowManager(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data != nullptr)
        XFree(data);
    return found;
}
} // namespace

bool PrivateDisplay::setScreenSize(int width, int height)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display);
    bool done = false;
    if (XRRScreenResources* resources = XRRGetScreenResources(display, root))
    {
        if (resources->noutput > 0 && resources->ncrtc > 0)
        {
            // A mode of that size is made once and kept; the server's own mode serves its own size.
            const std::string name = std::to_string(width) + "x" + std::to_string(height);
            RRMode mode = None;
            for (int i = 0; i < resources->nmode; ++i)
                if (resources->modes[i].name == name)
                    mode = resources->modes[i].id;
            if (mode == None)
            {
                XRRModeInfo info{};
                info.width = (unsigned int) width;
                info.height = (unsigned int) height;
                info.dotClock = (unsigned long) width * (unsigned long) height * 60;
                info.hTotal = (unsigned int) width;
                info.vTotal = (unsigned int) height;
                std::string modeName = name;
                info.name = modeName.data();
                info.nameLength = (unsigned int) modeName.size();
                mode = XRRCreateMode(display, root, &info);
            }
            XRRAddOutputMode(display, resources->outputs[0], mode);
            XGrabServer(display);
            // A smaller screen takes its mode first, a larger one its size first: the mode always fits.
            const auto mmWidth = width * 254 / 960, mmHeight = height * 254 / 960;
            XWindowAttributes rootNow{};
            XGetWindowAttributes(display, root, &rootNow);
            const bool growing = width > rootNow.width || height > rootNow.height;
            if (growing)
                XRRSetScreenSize(display, root, width, height, mmWidth, mmHeight);
            done = XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0, 0, mode,
                                    RR_Rotate_0, resources->outputs, 1) == Success;
            if (!growing)
                XRRSetScreenSize(display, root, width, height, mmWidth, mmHeight);
            XUngrabServer(display);
            XSync(display, False);
        }
        XRRFreeScreenResources(resources);
    }

    // The window manager sees the new size and announces a work area inside it; a test that asks for
    // the work area must see that one, so this waits for it (generously, on a loaded machine).
    if (done && hasWindowManager(display))
    {
        done = false;
        for (int i = 0; i < 2000 && !done; ++i)
        {
            long area[4] = {0, 0, 0, 0};
            // Near the new size both ways: a work area left from the size before (a smaller one fits
            // inside a larger screen too) is not yet the new one.
            done = readWorkArea(display, area) && area[0] + area[2] <= width && area[1] + area[3] <= height &&
                   area[2] > width - 200 && area[3] > height - 200;
            if (!done)
                usleep(10000);
        }
        // A size the screen already had leaves the work area as it was, so the wait above can end
        // before the manager has even seen the change; the windows a test opens next must not meet it
        // refitting the screen.
        done = done && ScopedWindowManager::caughtUp();
    }
    XCloseDisplay(display);
    return done;
}
