/*
 * Drives and questions the X server from a test, mostly over one connection of its own,
 * testDisplay(), so its replies and events do not mix with those of the framework's connection.
 * Input takes two routes: sendKeyEvent() posts a made-up event straight to one window, while the
 * XTest calls act as the display's pointer and keyboard, so the server picks the receiving window.
 * A window can vanish between two requests, so tolerateXErrors() has to be in effect first; a
 * query that fails then reports it in its result instead of ending the process. ForeignFocus opens
 * a further connection to stand for another program.
 */
#include "support/X11Support.h"
#include "support/RealInput.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Returning is what matters: Xlib ignores the value, and the call that failed goes on to report
// its own failure, where the default handler would exit the process.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

// The connection is opened on the first call and kept until the process ends. A failed open is
// kept as well: the static stays null, so a display that comes up later is not noticed.
Display* testDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}
} // namespace

// Xlib has one error handler per process, so this also covers errors on the framework's connection
// and replaces whatever handler was set before.
void X11Support::tolerateXErrors()
{
    XSetErrorHandler(ignoreError);
}

// Looks at the environment variable alone and opens no connection, so true does not prove that a
// server answers; connect() tells that. An empty DISPLAY counts as none. As a side effect the
// tolerant error handler is in place after a true result.
bool X11Support::hasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0)
        return false;
    tolerateXErrors();
    return true;
}

// Provokes a BadWindow error on purpose and returns true when the query failed and the process is
// still there. It does not install the handler itself, so it shows whether one is already in
// effect.
bool X11Support::askAboutAGoneWindow()
{
    auto* display = testDisplay();
    if (display == nullptr)
        return false;
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    // Makes the server carry out the destruction before the query names the dead window.
    XSync(display, False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    const bool answered = XQueryTree(display, gone, &root, &parent, &children, &count) != 0;
    if (children != nullptr)
        XFree(children);
    XSync(display, False);
    return !answered;
}

bool X11Support::sendMenuKey(void* nativeWindow, bool press, unsigned long time)
{
    return sendKey(nativeWindow, XK_Menu, press, time);
}

namespace
{
/** Sends a press or release of the key to the window with those modifiers held, as the server delivers it. */
bool sendKeyEvent(Display* display, Window window, KeyCode keycode, bool press, unsigned long time,
                  unsigned int modifiers)
{
    XEvent event{};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.subwindow = None;
    event.xkey.time = time;
    event.xkey.same_screen = True;
    event.xkey.keycode = keycode;
    event.xkey.state = modifiers;

    // With propagate False and the key mask, the event goes to clients that selected such events
    // on this very window, wherever the focus is. A true result means that the request was queued,
    // not that a client has handled the key.
    const bool sent = XSendEvent(display, window, False, press ? KeyPressMask : KeyReleaseMask, &event) != 0;
    XFlush(display);
    return sent;
}
} // namespace

// Sends one half of a keystroke, without modifiers, so a full stroke takes two calls with press
// true and then false. Returns false when no key of the current layout carries the symbol.
bool X11Support::sendKey(void* nativeWindow, unsigned long keysym, bool press, unsigned long time)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindow == nullptr)
        return false;

    const auto keycode = XKeysymToKeycode(display, (KeySym) keysym);
    if (keycode == 0)
        return false;
    return sendKeyEvent(display, (Window) nativeWindow, keycode, press, time, 0);
}

// Sends a whole keystroke and advances the caller's time by 30 per event, so that successive calls
// keep rising timestamps. For 'a' that is two events, at +30 and +60; for 'A' on a usual layout it
// is four: Shift down +30, key down +60, key up +90, Shift up +120.
bool X11Support::typeCharacter(void* nativeWindow, unsigned long character, unsigned long& time)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindow == nullptr)
        return false;

    // A Latin-1 character is its own key symbol; any other has the Unicode one.
    const auto keysym = (KeySym) (character < 0x100 ? character : 0x01000000 | character);
    const auto keycode = XKeysymToKeycode(display, keysym);
    const auto shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    if (keycode == 0 || shiftCode == 0)
        return false;
    // A character on the key's second level (a capital, an underscore) is typed with Shift held.
    const bool shifted = XkbKeycodeToKeysym(display, keycode, 0, 0) != keysym;
    // A symbol found on neither of the first two levels would need another modifier than Shift, so
    // it is refused before anything is sent.
    if (shifted && XkbKeycodeToKeysym(display, keycode, 0, 1) != keysym)
        return false;

    const auto window = (Window) nativeWindow;
    const unsigned int held = shifted ? ShiftMask : 0;
    // The && chain fixes the order and stops at the first failure. An event's state holds the
    // modifiers as they were just before it, so Shift's own press carries 0 and its release
    // carries ShiftMask.
    return (!shifted || sendKeyEvent(display, window, shiftCode, true, time += 30, 0)) &&
           sendKeyEvent(display, window, keycode, true, time += 30, held) &&
           sendKeyEvent(display, window, keycode, false, time += 30, held) &&
           (!shifted || sendKeyEvent(display, window, shiftCode, false, time += 30, held));
}

// Translates the window's own origin (0, 0) to root coordinates, which gives the corner of its
// content, not that of the manager's frame. The child result is not needed, but Xlib requires a
// place for it.
bool X11Support::serverPosition(void* nativeWindow, int& x, int& y)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindow == nullptr)
        return false;

    Window child = 0;
    return XTranslateCoordinates(display, (Window) nativeWindow, DefaultRootWindow(display), 0, 0, &x, &y,
                                 &child) != 0;
}

// Rewrites a property on the window. The server reports a property change even when the value
// stays the same, so repeated calls each cause an event for clients that watch the window's
// properties.
bool X11Support::wakeEventHandler(void* nativeWindow)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindow == nullptr)
        return false;

    const Atom atom = XInternAtom(display, "TESSARO_TEST_WAKE", False);
    // Xlib takes format 32 data as an array of long, also where long has 64 bits, so a 32-bit
    // integer would be the wrong type here.
    const long value = 0;
    XChangeProperty(display, (Window) nativeWindow, atom, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XFlush(display);
    return true;
}

// The motion comes first because the server delivers the button events to the window under the
// pointer at that moment. The pointer stays at the spot afterwards. XSync waits for the server,
// not for the program to handle the click.
bool X11Support::clickAt(int x, int y)
{
    auto* display = testDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor))
        return false;
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return true;
}

// Strikes one key with the modifiers held around it: for Control and Shift the order is Control
// down, Shift down, key down, key up, Shift up, Control up. No Shift is added for a symbol on a
// key's second level, so the caller has to list it.
bool RealInput::type(unsigned long keysym, std::initializer_list<unsigned long> heldModifiers)
{
    auto* display = testDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor))
        return false;
    const auto code = XKeysymToKeycode(display, (KeySym) keysym);
    if (code == 0)
        return false;
    std::vector<KeyCode> held;
    // All modifiers are resolved before the first press; a symbol without a key then returns false
    // while nothing is held down on the display.
    for (const auto modifier : heldModifiers)
    {
        const auto heldCode = XKeysymToKeycode(display, (KeySym) modifier);
        if (heldCode == 0)
            return false;
        held.push_back(heldCode);
    }
    for (const auto heldCode : held)
        XTestFakeKeyEvent(display, heldCode, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    XSync(display, False);
    return true;
}

// Types through the keysym overload, one full stroke per character. It stops at the first
// character without a key, and the characters before it have been typed by then. An empty text
// gives true.
bool RealInput::type(const char* text)
{
    for (const char* c = text; *c != 0; ++c)
    {
        const unsigned long keysym = *c == '-' ? XK_minus : *c == '.' ? XK_period : (unsigned long) *c;
        if (!type(keysym))
            return false;
    }
    return true;
}

// Works like X11Support::clickAt() with a choice of button, in X numbering: 1 is the left and 3
// the right one on a usual mouse.
bool RealInput::click(int x, int y, unsigned int button)
{
    auto* display = testDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor))
        return false;
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
    return true;
}

// Asks the manager for the frame extents of a probe window that is never mapped. The manager gets
// its events in order, so an answer shows that it has got past those sent before the request. The
// request goes out once, so a manager that is not yet listening gives false after limitMs.
bool X11Support::windowManagerCaughtUp(int limitMs)
{
    auto* display = testDisplay();
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    // Selected before the request is sent, or a quick answer could be missed.
    XSelectInput(display, probe, PropertyChangeMask);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(display, False);
    bool answered = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!answered && std::chrono::steady_clock::now() < end)
    {
        XEvent event;
        // Takes property events of the probe alone and does not block, so the loop can keep to its
        // time limit; changes of other properties are dropped.
        while (!answered && XCheckTypedWindowEvent(display, probe, PropertyNotify, &event))
            answered = event.xproperty.atom == extents;
        if (!answered)
            usleep(5000);
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return answered;
}

// IsViewable needs the window and all its ancestors to be mapped, so a window inside an unmapped
// frame gives false. The attributes are read only after the query has filled them.
bool X11Support::isViewable(void* nativeWindow)
{
    auto* display = testDisplay();
    XWindowAttributes attributes;
    return display != nullptr && nativeWindow != nullptr &&
           XGetWindowAttributes(display, (Window) nativeWindow, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Climbs from the focused window towards the root, so the answer is also true when a descendant of
// the given window holds the focus.
bool X11Support::hasServerFocus(void* nativeWindow)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindow == nullptr)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const Window root = DefaultRootWindow(display);
    // The server may also name no window (0) or PointerRoot as the focus; neither can be asked for
    // a parent, so both end the walk with false.
    for (Window w = focus; w != 0 && w != root && w != PointerRoot;)
    {
        if (w == (Window) nativeWindow)
            return true;
        Window parent = 0, top = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, w, &top, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        w = parent;
    }
    return false;
}

// True means that the request was made. The server refuses the focus to a window that is not
// viewable, so hasServerFocus() is what tells the outcome.
bool X11Support::giveServerFocus(void* nativeWindow)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindow == nullptr)
        return false;
    XSetInputFocus(display, (Window) nativeWindow, RevertToParent, CurrentTime);
    XSync(display, False);
    return true;
}

// Returns the window's place among the root's children, which XQueryTree lists from bottom to top:
// of three, the topmost has rank 2. Ranks shift as windows come and go, so compare those taken
// close together. -1 means that the window could not be ranked.
int X11Support::stackingRank(void* nativeWindow)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindow == nullptr)
        return -1;
    const Window root = DefaultRootWindow(display);
    // Up to the child of the root that holds the window: its frame under a window manager.
    Window top = (Window) nativeWindow;
    for (;;)
    {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, top, &rootReturn, &parent, &children, &count) == 0)
            return -1;
        if (children != nullptr)
            XFree(children);
        // With window, frame and root, the first round moves top to the frame and the second finds
        // the root as its parent and stops. A parent of 0 means that top is the root itself.
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0)
        return -1;
    int rank = -1;
    for (unsigned int i = 0; i < count; ++i)
        if (children[i] == top)
            rank = (int) i;
    if (children != nullptr)
        XFree(children);
    return rank;
}

// Reads from the root window, so the colour is what the screen shows there, whichever window
// painted it. A point outside the screen makes XGetImage fail and gives false. The mask keeps the
// low 24 bits, which hold the colour on a usual 24-bit display.
bool X11Support::screenPixel(int x, int y, unsigned int& rgb)
{
    auto* display = testDisplay();
    if (display == nullptr)
        return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    rgb = (unsigned int) (XGetPixel(image, 0, 0) & 0xffffff);
    XDestroyImage(image);
    return true;
}

namespace
{
bool areaOf(Display* display, Window w, X11Support::Area& area)
{
    Window rootReturn = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    // The order matters: XGetGeometry gives a position relative to the parent, and the translation
    // then overwrites x and y with root coordinates. A window at (2, 24) in a borderless frame at
    // (100, 50) ends up as (102, 74).
    if (XGetGeometry(display, w, &rootReturn, &x, &y, &width, &height, &border, &depth) == 0 ||
        XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child) == 0)
        return false;
    area = {x, y, (int) width, (int) height};
    return true;
}
} // namespace

// Finds the frame by the same climb as stackingRank(). Where no manager has put the window into a
// frame, top stays the window itself and both areas are equal. Use the areas only after a true
// result, as a failure can leave some of them filled.
bool X11Support::serverAreas(void* nativeWindow, Area& window, Area& frame, Area& screen)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindow == nullptr)
        return false;
    const Window root = DefaultRootWindow(display);
    Window top = (Window) nativeWindow;
    for (;;)
    {
        Window rootReturn = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, top, &rootReturn, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    screen = {0, 0, DisplayWidth(display, DefaultScreen(display)),
              DisplayHeight(display, DefaultScreen(display))};
    return areaOf(display, (Window) nativeWindow, window) && areaOf(display, top, frame);
}

// A limit the window does not declare comes back as 0, so 0 means no limit here. False means that
// no size hints could be read at all.
bool X11Support::sizeHints(void* nativeWindow, int& minWidth, int& minHeight, int& maxWidth, int& maxHeight)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindow == nullptr)
        return false;
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display, (Window) nativeWindow, &hints, &supplied) == 0)
        return false;
    const bool hasMin = (hints.flags & PMinSize) != 0, hasMax = (hints.flags & PMaxSize) != 0;
    minWidth = hasMin ? hints.min_width : 0;
    minHeight = hasMin ? hints.min_height : 0;
    maxWidth = hasMax ? hints.max_width : 0;
    maxHeight = hasMax ? hints.max_height : 0;
    return true;
}

bool X11Support::connect()
{
    return testDisplay() != nullptr;
}

// Has a connection of its own, so to the server this window belongs to another client than the
// framework's windows. If the connection cannot be opened, the other members find display null and
// do nothing.
X11Support::ForeignFocus::ForeignFocus()
{
    auto* d = XOpenDisplay(nullptr);
    if (d == nullptr)
        return;
    display = d;
    window = XCreateSimpleWindow(d, DefaultRootWindow(d), 40, 40, 200, 120, 0, 0, 0);
    XSelectInput(d, window, StructureNotifyMask);
    XMapRaised(d, window);
    // The focus can go only to a viewable window, and a window manager may map this one with a
    // delay, so the constructor blocks until the map is reported. The event mask was selected
    // before mapping so that this report is not lost.
    for (XEvent e;;)
    {
        XWindowEvent(d, window, StructureNotifyMask, &e);
        if (e.type == MapNotify)
            break;
    }
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
}

X11Support::ForeignFocus::~ForeignFocus()
{
    if (display == nullptr)
        return;
    auto* d = static_cast<Display*>(display);
    XDestroyWindow(d, window);
    XCloseDisplay(d);
}

// Takes the focus again after another window had it and reads it back from the server, so the
// result tells whether that worked.
bool X11Support::ForeignFocus::takeFocus()
{
    if (display == nullptr)
        return false;
    auto* d = static_cast<Display*>(display);
    XSetInputFocus(d, window, RevertToParent, CurrentTime);
    XSync(d, False);
    return holdsFocus();
}

// Compares with the one window and climbs no tree, as this window has no children.
bool X11Support::ForeignFocus::holdsFocus() const
{
    if (display == nullptr)
        return false;
    auto* d = static_cast<Display*>(display);
    Window focused = 0;
    int revert = 0;
    XGetInputFocus(d, &focused, &revert);
    return focused == window;
}

namespace
{
// Creates the atom if no client has named it yet, so on a live connection the result is a usable
// atom even when no manager runs.
Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

/** The window's title: _NET_WM_NAME where it has one, else WM_NAME, whatever its text type (the framework
    writes WM_NAME as UTF-8, which XFetchName does not return). */
std::string titleOf(Display* display, Window w)
{
    for (const char* name : {"_NET_WM_NAME", "WM_NAME"})
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units, so up to 4096 bytes are read. A property the window
        // lacks still returns Success, but with no data, and the loop goes on to the next name.
        if (XGetWindowProperty(display, w, atom(display, name), 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) != Success)
            continue;
        std::string title;
        if (data != nullptr && format == 8)
            title.assign(reinterpret_cast<const char*>(data), count);
        if (data != nullptr)
            XFree(data);
        if (!title.empty())
            return title;
    }
    return {};
}

// Searches depth first, a window before its children, and returns the first title that starts with
// the prefix: "Mix" finds "Mixer". An empty prefix matches the starting window at once. A window
// that vanishes during the walk counts as no match, and its siblings are still searched.
Window findTitled(Display* display, Window w, const std::string& prefix)
{
    if (titleOf(display, w).rfind(prefix, 0) == 0)
        return w;
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, w, &rootReturn, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = findTitled(display, children[i], prefix);
    if (children != nullptr)
        XFree(children);
    return found;
}
} // namespace

// Sends the request to the root window, where the window manager listens, instead of changing the
// property itself. It returns before the manager has acted, so wait for isMaximised() to see the
// result.
bool X11Support::askMaximised(void* nativeWindow, bool maximised)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindow == nullptr)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) nativeWindow;
    event.xclient.message_type = atom(display, "_NET_WM_STATE");
    event.xclient.format = 32;
    // 1 adds and 0 removes the two states named next, so one message changes both directions
    // together.
    event.xclient.data.l[0] = maximised ? 1 : 0;
    event.xclient.data.l[1] = (long) atom(display, "_NET_WM_STATE_MAXIMIZED_VERT");
    event.xclient.data.l[2] = (long) atom(display, "_NET_WM_STATE_MAXIMIZED_HORZ");
    // As a pager or a user's tool asks: the window manager carries it out at once.
    event.xclient.data.l[3] = 2;
    const bool sent = XSendEvent(display, DefaultRootWindow(display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XFlush(display);
    return sent;
}

bool X11Support::isMaximised(void* nativeWindow)
{
    auto* display = testDisplay();
    if (display == nullptr || nativeWindow == nullptr)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, (Window) nativeWindow, atom(display, "_NET_WM_STATE"), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) != Success ||
        data == nullptr)
        return false;
    bool vertical = false, horizontal = false;
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    // Format 32 items arrive as longs, which is the size of Atom, so the array can be read
    // directly. Both directions must be present: a window maximised in height alone gives false.
    for (unsigned long i = 0; i < count && format == 32; ++i)
    {
        vertical = vertical || atoms[i] == atom(display, "_NET_WM_STATE_MAXIMIZED_VERT");
        horizontal = horizontal || atoms[i] == atom(display, "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    XFree(data);
    return vertical && horizontal;
}

// The property holds x, y, width and height for each desktop in turn; reading four values takes
// those of the first. Area is left as it was when the manager has published none.
bool X11Support::workArea(Area& area)
{
    auto* display = testDisplay();
    if (display == nullptr)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom(display, "_NET_WORKAREA"), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
        data == nullptr)
        return false;
    const bool known = format == 32 && count >= 4;
    if (known)
    {
        const auto* values = reinterpret_cast<const long*>(data);
        area = {(int) values[0], (int) values[1], (int) values[2], (int) values[3]};
    }
    XFree(data);
    return known;
}

// Searches the whole display, windows of other programs included, and returns 0 when no title
// matches. The null check also guards the conversion to std::string.
unsigned long X11Support::windowTitled(const char* titlePrefix)
{
    auto* display = testDisplay();
    if (display == nullptr || titlePrefix == nullptr)
        return 0;
    return findTitled(display, DefaultRootWindow(display), titlePrefix);
}

// Fetches the rectangle in one request, so its pixels belong to one moment, which repeated
// screenPixel() calls would not ensure. The result is stored row by row: with width 4, column 1 of
// row 2 is element 9. On failure rgb keeps its old contents.
bool X11Support::screenPixels(int x, int y, int width, int height, std::vector<unsigned int>& rgb)
{
    auto* display = testDisplay();
    if (display == nullptr || width <= 0 || height <= 0)
        return false;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, (unsigned int) width,
                              (unsigned int) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    rgb.resize((size_t) width * (size_t) height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            rgb[(size_t) row * (size_t) width + (size_t) column] =
                (unsigned int) (XGetPixel(image, column, row) & 0xffffff);
    XDestroyImage(image);
    return true;
}

// Moves the display's pointer without a button, so windows see it enter, move and leave as with a
// mouse. It stays there for later input.
bool X11Support::movePointerTo(int x, int y)
{
    auto* display = testDisplay();
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor))
        return false;
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
    return true;
}
