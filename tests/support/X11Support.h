#pragma once

#include <vector>

/** Direct X11 help for user-interface tests, kept apart from the framework's headers, which clash with
    Xlib's names. */
namespace X11Support
{
/** Treats X protocol errors the way the framework does inside a real application (ignored), instead of
    Xlib's default of ending the process. The framework installs its handler only for an application
    object, which the test binary does not have; without a window manager some of its window hints
    fail. */
void tolerateXErrors();

/** True when the tests have a display; X errors are then tolerated as in `tolerateXErrors`. */
bool hasDisplay();

/** Asks the server about a window of its own that it has just destroyed, as a framework's request about
    a window that went an instant before meets it: true once the error came back and the process lives
    on. */
bool askAboutAGoneWindow();

/** Sends a press or release of the Menu (Applications) key to the native window; the time tells a
    held key's repeats from a new press. False when the display or the key is missing. */
bool sendMenuKey(void* nativeWindow, bool press, unsigned long time);

/** Where the display server has the native window's top left corner on the screen right now, asked
    on a connection of its own. False when the display or the window is missing. */
bool serverPosition(void* nativeWindow, int& x, int& y);

/** Sends a press or release of the key with that X key symbol (a letter's symbol is its lower-case
    character) to the native window, as the server delivers a typed key. False when the display or the
    key is missing. */
bool sendKey(void* nativeWindow, unsigned long keysym, bool press, unsigned long time);

/** Types the character (a Unicode code point) into the native window as a user's hand does, with `sendKey`'s
    events: a press and a release of its key, inside a press and a release of Shift when the character
    stands on the key's shifted level (a capital, an underscore). `time` moves on with each event. False
    when the display or the character's key is missing. */
bool typeCharacter(void* nativeWindow, unsigned long character, unsigned long& time);

/** Changes a property of the tests' own on the native window, so that an event arrives on the
    framework's connection and its event handler runs: it then also handles the events that an earlier
    request of the framework has read into its queue. */
bool wakeEventHandler(void* nativeWindow);
} // namespace X11Support

namespace X11Support
{
/** Where the native window's top-level window (its frame, when a window manager framed it) stands in
    the screen's stacking order, counted from the bottom; -1 when the display or the window is missing.
    A higher rank is drawn over a lower one. */
int stackingRank(void* nativeWindow);

/** Moves the pointer to that screen point and presses and releases its first button there, through the
    server's test extension, as a user's hand does: the window manager sees the click as a user's. False
    when the display or the extension is missing. */
bool clickAt(int x, int y);

/** True when the server shows the native window: it is mapped, and so is everything that holds it. */
bool isViewable(void* nativeWindow);

/** True when the server has the keyboard focus in the native window or a window inside it, asked on the
    tests' own connection. The framework's own question (its peer's `isFocused`) waits for the answer on
    the framework's connection and reads the events that came before it into the framework's queue,
    where its event handler finds them only once more arrive: a wait that asks it again and again can
    keep a window's focus event from the framework for good. */
bool hasServerFocus(void* nativeWindow);

/** Sets the keyboard focus on the native window from the tests' own connection, as another program or
    the window manager does, and waits until the server has done it. False when the display or the
    window is missing. */
bool giveServerFocus(void* nativeWindow);

/** Waits, at most that long, until the window manager has handled every event the server sent it
    before now (the clicks of `clickAt` among them): it asks for the frame a new window would get, which
    the manager answers in its turn. False when it never answered or there is no display. */
bool windowManagerCaughtUp(int limitMs);

/** The colour (0xRRGGBB) the screen shows at that point right now, as the server has it: what a user
    sees, including stale pixels a window has not yet repainted. False when it cannot be read. */
bool screenPixel(int x, int y, unsigned int& rgb);
} // namespace X11Support

namespace X11Support
{
struct Area
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Area&) const = default;
};

/** As the server has them right now: where on the screen the native window stands, where its frame
    does (the child of the root that holds it: the window manager's frame, title bar and all, or the
    window itself without one), and the screen. False when the display or the window is missing. */
bool serverAreas(void* nativeWindow, Area& window, Area& frame, Area& screen);

/** The smallest and largest size of the native window itself (its frame left out) that its size hints
    let a window manager give it, as the server holds them now; a side without a limit reads 0. False
    when the display, the window or its hints are missing. */
bool sizeHints(void* nativeWindow, int& minWidth, int& minHeight, int& maxWidth, int& maxHeight);

/** Opens the tests' own display connection now, which the helpers here open at their first use
    otherwise: a count of the connections the program opens later then leaves it out. */
bool connect();
} // namespace X11Support

namespace X11Support
{
/** A plain window of another client, mapped and given the keyboard focus, as another program's window
    takes it; closed again when destroyed. */
class ForeignFocus
{
public:
    ForeignFocus();
    ~ForeignFocus();

    /** True once the server reports the focus in this window. */
    bool holdsFocus() const;

    /** Takes the focus back into this window, as a click into it would; true once the server has it. */
    bool takeFocus();

    ForeignFocus(const ForeignFocus&) = delete;
    ForeignFocus& operator=(const ForeignFocus&) = delete;

private:
    void* display = nullptr;
    unsigned long window = 0;
};
} // namespace X11Support

namespace X11Support
{
/** Asks the window manager to maximise the native top-level window, or to end that, as its title bar's
    button does. False when the display or the window is missing. */
bool askMaximised(void* nativeWindow, bool maximised);

/** True when the window manager has the native window maximised both ways (its _NET_WM_STATE). */
bool isMaximised(void* nativeWindow);

/** The screen's work area as the window manager announces it (_NET_WORKAREA); false without one. */
bool workArea(Area& area);

/** A client window of another program (or of this one) whose title starts with the text, searched
    through the whole window tree; 0 when there is none. */
unsigned long windowTitled(const char* titlePrefix);
} // namespace X11Support

namespace X11Support
{
/** The colours (0xRRGGBB, row by row) the screen shows in that rectangle right now, as a user sees it,
    other windows, frames and stale pixels included. False when it cannot be read. */
bool screenPixels(int x, int y, int width, int height, std::vector<unsigned int>& rgb);
} // namespace X11Support

namespace X11Support
{
/** Moves the pointer to that screen point through the server's test extension, as a user's hand does.
    False when the display or the extension is missing. */
bool movePointerTo(int x, int y);
} // namespace X11Support
