#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "docks/WindowSetMember.h"
#include "docks/WindowSetsController.h"

#include <utility>
#include <vector>

/** The floating windows a window set saves and recalls, each entered by the controller that owns it
    under its key, so that `WindowSetsController` reaches them without a word about whose they are. A
    key without an entry reads as a window that does not exist, opens nothing and is left alone.
    Thread: message */
class WindowSetMembers
{
public:
    WindowSetMembers() = default;

    /** Enters the window of that key, in place of one entered before under it. The layout closes run
        in the order the keys were first entered. */
    void add(WindowSetsController::SetWindow which, WindowSetMember member);

    /** The window of that key; null when it does not exist. */
    juce::Component* window(WindowSetsController::SetWindow which) const;
    /** Opens the window of that key as its menu item does. */
    void open(WindowSetsController::SetWindow which) const;
    /** Puts the existing window of that key at a set's bounds, as its owner places it. */
    void place(WindowSetsController::SetWindow which, juce::Rectangle<int> bounds) const;
    /** Whether the window of that key is open where it lives. */
    bool shown(WindowSetsController::SetWindow which) const;
    /** Takes down, window by window, what a set with a layout makes again. */
    void closeForLayout() const;
    /** The state a set keeps of a view in the window of that key; void when it keeps none. */
    juce::var viewState(WindowSetsController::SetWindow which) const;
    void applyViewState(WindowSetsController::SetWindow which, const juce::var& state) const;
    /** Closing the window of that key now would lose work that runs in it. */
    bool busy(WindowSetsController::SetWindow which) const;

private:
    const WindowSetMember* find(WindowSetsController::SetWindow which) const;

    std::vector<std::pair<WindowSetsController::SetWindow, WindowSetMember>> members;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WindowSetMembers)
};
