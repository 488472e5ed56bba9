#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One floating window a window set saves and recalls, offered by the controller that owns it, so that
    the window sets reach it without knowing that controller: how to find it, how to open it as its menu
    item does, and the little else a set asks of a few of them. The parts after `open` may be left
    empty.
    Thread: message */
struct WindowSetMember
{
    /** The window; null while it does not exist. */
    std::function<juce::Component*()> window;
    /** Opens the window as its menu item does. */
    std::function<void()> open;
    /** Puts the existing window at a set's bounds; when empty, the window is given them as they are. A
        window that keeps its place while it opens takes them as the place to keep. */
    std::function<void(juce::Rectangle<int>)> place;
    /** Takes down what a set with a layout makes again (the window and any docked form of it). */
    std::function<void()> closeForLayout;
    /** Whether it is open where it lives, docked or in its window; when empty, whether the window
        exists and is visible. */
    std::function<bool()> shown;
    /** The state of a view inside the window that a set keeps beside its bounds; void when there is
        none to keep. */
    std::function<juce::var()> viewState;
    /** Gives that view a set's state. */
    std::function<void(const juce::var&)> applyViewState;
    /** Closing the window now would lose work that runs in it. */
    std::function<bool()> busy;
};
