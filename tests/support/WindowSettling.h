#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/MessagePump.h"
#include "support/X11Support.h"

/** Waits for the window manager's answers that decide where a desktop window really is, so a test
    that checks positions passes the same on a loaded machine.

    A request the framework sends to the display server outside its event handler (`isShowing` asks
    whether the window is minimised, a move reads the frame) reads the events that have arrived into a
    queue, which the handler empties only when more arrive. So the conditions here ask the framework's
    connection nothing, and the waits wake its handler now and then. */
namespace WindowSettling
{
/** Generous: a loaded machine may keep the window manager from answering for a long while. */
constexpr int limitMs = 20000;

/** True once the framework knows the frame the window manager put around the window; it places the
    window inside that frame only from then on. */
inline bool isFramed(const juce::Component& window)
{
    const auto* peer = window.getPeer();
    if (peer == nullptr || !window.isVisible())
        return false;
    const auto frame = peer->getFrameSizeIfPresent();
    return frame && (frame->getTopAndBottom() > 0 || frame->getLeftAndRight() > 0);
}

/** The window's screen bounds with the frame the window manager put around it (none while it is unknown). */
inline juce::Rectangle<int> withItsFrame(const juce::Component& window)
{
    auto bounds = window.getScreenBounds();
    if (const auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            bounds = (*frame).addedTo(bounds);
    return bounds;
}

/** True when the display server has the window where the framework thinks it is. */
inline bool isWhereTheFrameworkThinks(const juce::Component& window)
{
    const auto* peer = window.getPeer();
    int x = 0, y = 0;
    return peer != nullptr && X11Support::serverPosition(peer->getNativeHandle(), x, y) &&
           juce::Point<int>(x, y) == window.getScreenPosition();
}

/** Pumps messages until the condition holds, waking the framework's event handler every few rounds. */
template <typename Condition> bool pumpUntil(const juce::Component& window, Condition condition)
{
    int rounds = 0;
    return pumpMessagesUntil(
        [&]
        {
            if (++rounds % 20 == 0 && window.getPeer() != nullptr)
                X11Support::wakeEventHandler(window.getPeer()->getNativeHandle());
            return condition();
        },
        limitMs);
}

/** Pumps messages until the window is shown and framed. Where a window went before that is the
    framework's guess: it asked for a place without knowing the frame, so the window may sit lower by
    the title bar than the framework believes. */
inline bool waitUntilFramed(const juce::Component& window)
{
    return pumpUntil(window, [&] { return isFramed(window); });
}

/** Where the display server shows the window with its frame; empty while it cannot tell. */
inline juce::Rectangle<int> framedOnServer(const juce::Component& window)
{
    X11Support::Area inner, frame, screen;
    if (window.getPeer() == nullptr ||
        !X11Support::serverAreas(window.getPeer()->getNativeHandle(), inner, frame, screen))
        return {};
    return {frame.x, frame.y, frame.width, frame.height};
}

/** Pumps messages until the display server shows the window with its frame inside the area (a screen's
    work area, say), where the framework thinks it is. */
inline bool waitUntilFramedInside(const juce::Component& window, juce::Rectangle<int> area)
{
    return pumpUntil(window,
                     [&]
                     {
                         const auto framed = framedOnServer(window);
                         return !framed.isEmpty() && area.contains(framed) &&
                                isWhereTheFrameworkThinks(window);
                     });
}

/** Pumps messages until the window manager has carried out a move: the display server and the framework
    both have the window's top left corner at `position`. */
inline bool waitUntilAt(const juce::Component& window, juce::Point<int> position)
{
    return pumpUntil(window, [&]
                     { return window.getScreenPosition() == position && isWhereTheFrameworkThinks(window); });
}
} // namespace WindowSettling
