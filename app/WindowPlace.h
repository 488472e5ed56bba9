#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/WindowServerBounds.h"

#include <functional>

/** Where the program's own windows stand: their stored bounds text, the check that stored bounds still
    lie on a present screen, the keeping of an opening window inside the screen's work area, and the
    save that waits until a move or resize has settled. */
namespace WindowPlace
{
/** Reads a bounds text: x, y, width and height as decimal integers, separated by blanks, commas,
    semicolons, tabs or line breaks; missing numbers read as 0. */
juce::Rectangle<int> parse(const juce::String& text);
/** The bounds as "x y width height". */
juce::String toText(juce::Rectangle<int> bounds);

/** True when the top band of the bounds, where the title bar stands, lies on one of the screens far
    enough to be grabbed: a window stored on a screen that is gone, or far off any screen, is not. */
bool onScreen(juce::Rectangle<int> bounds, const juce::Array<juce::Rectangle<int>>& screenAreas);
/** The same against the present screens' work areas. */
bool onPresentScreens(juce::Rectangle<int> bounds);

/** Puts a window at the stored bounds when they have a positive width and height and lie on a present
    screen; otherwise centres it at its current size. True when the stored bounds were used. */
bool restore(juce::Component& window, const juce::String& stored);

/** The work area (the screen less its panels) of the display that holds most of the bounds; the main
    display's when none does. */
juce::Rectangle<int> workAreaFor(juce::Rectangle<int> bounds);
/** The bounds moved into the area, and shrunk where they are larger than it. */
juce::Rectangle<int> keptInside(juce::Rectangle<int> bounds, juce::Rectangle<int> area);
/** The frame the window manager put around a top-level window; nothing while it is not known. */
juce::BorderSize<int> frameOf(const juce::Component& window);
/** Bounds for a top-level window near the wanted ones at which the window, with its frame where that is
    known, lies inside the work area of its screen. */
juce::Rectangle<int> fittedBounds(const juce::Component& window, juce::Rectangle<int> wanted);

/** Keeps a top-level window inside the work area of its screen while it opens.

    The window manager frames a window only once it is shown, and its answer to the first place asked
    for may arrive after a later one: a window placed before it was framed ends with its title bar or
    its bottom off the screen, or where the window manager put it. So the window is placed again, frame
    included, at each move the window manager makes until it stands where it was asked to be with its
    frame known; without a window manager it stands there at once. The size kept is the last one the
    program asked for, not one the window manager tells of late. A window shown again after it was
    hidden comes back where it was. A maximised window is left alone. Once it has opened, a place the
    program moves it to (with the size given along) is held the same way, though not fitted, until the
    display server has it there: a notice the window manager sent before the move would otherwise take
    the window back.
    Thread: message */
class OpenOnWorkArea : private juce::ComponentListener, private juce::Timer
{
public:
    explicit OpenOnWorkArea(juce::Component& window);
    ~OpenOnWorkArea() override;

    /** Puts the window at these bounds, moved and shrunk as far as needed to fit the work area with its
        frame, and keeps it there while it opens. */
    void place(juce::Rectangle<int> wanted);
    /** The same at the window's present bounds. */
    void fit() { place(window.getBounds()); }
    /** True while the window manager has not yet put the window where it was asked to be. */
    bool isSettling() const noexcept { return settling; }
    /** True while it sets the window's bounds itself: a resize then is the program's, not the user's. */
    bool isApplying() const noexcept { return applying; }

    /** Called where the window must shrink for its frame to fit the work area at the size asked for,
        with the bounds that fit and the ones asked for; it returns the bounds the window takes instead,
        inside the first (an effect window takes the smaller size as its default there). Unset, the
        window takes the bounds that fit. */
    std::function<juce::Rectangle<int>(juce::Rectangle<int> fitting, juce::Rectangle<int> asked)> shrink;

private:
    void componentMovedOrResized(juce::Component&, bool, bool) override;
    void componentVisibilityChanged(juce::Component&) override;
    void timerCallback() override;
    /** Keeps the window at these bounds until the display server has it there, fitted to the work area
        or exactly as given. */
    void hold(juce::Rectangle<int> bounds, bool fitted);
    void apply();

    juce::Component& window;
    WindowServerBounds server;
    juce::Rectangle<int> wanted;
    bool settling = false, applying = false, managed = false, fitting = true;
    int attempts = 0, looks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OpenOnWorkArea)
};

/** Saves a window's bounds once they have stopped changing for a while, not at every step of a drag.
    Thread: message */
class SettledSave : private juce::Timer
{
public:
    explicit SettledSave(int settleMs = 400);
    ~SettledSave() override;

    /** Called with the last bounds once they settled (or at `flush`). */
    std::function<void(juce::Rectangle<int>)> onSave;

    /** The window now stands at these bounds; the save waits for the next change or the settle time. */
    void note(juce::Rectangle<int> bounds);
    /** Saves a waiting change now. */
    void flush();
    /** Drops a waiting change unsaved. */
    void cancel();
    bool isPending() const noexcept { return pending; }

private:
    void timerCallback() override;

    const int settleMs;
    bool pending = false;
    juce::Rectangle<int> latest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettledSave)
};
} // namespace WindowPlace
