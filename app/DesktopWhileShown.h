#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A top-level window that is kept while it is closed, on the desktop only while it is shown. A hidden
    window left on the desktop keeps its native window, and the framework paces every native window's
    frames with a timer of its own whether it is shown or not: each closed but kept window would wake
    the resting program a hundred times a second for nothing. The window keeps its place, size, size
    limits and always-on-top across the close; it comes back where it was. Thread: message */
namespace DesktopWhileShown
{
/** For the window's setVisible: `base` is its base class's setVisible. Before it shows, the window
    goes on the desktop as the framework puts a window of its kind there; once hidden, off it. */
void setVisible(juce::TopLevelWindow& window, bool shouldBeVisible, const std::function<void(bool)>& base);
} // namespace DesktopWhileShown
