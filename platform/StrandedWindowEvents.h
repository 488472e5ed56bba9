#pragma once

/** Handles the display server's events that wait in the framework's queue with nobody to look at them.

    The framework's event handler runs when data arrives on its display connection. A request that
    waits for the server's answer outside the handler (the framework asking whether a window has the
    focus or waiting for a repaint to be done, a check of our own) reads the events that came before the
    answer into the connection's queue, and nothing is left to arrive: the handler learns of them only
    when the next event comes. On a quiet desktop a dialog's focus, a click or a repaint could wait so for
    the next movement of the mouse: the keys stayed with the window behind a dialog the window manager
    had just focused, and typing went nowhere.

    Each time the connection takes in events, a check is posted to the message thread; when it finds
    events still waiting, it has the server send the connection an event of its own, so the handler runs
    and takes every waiting event in order.

    Thread: message (install); the connection may be read on any thread.
*/
namespace StrandedWindowEvents
{
/** Starts watching the framework's display connection; later calls do nothing. Nothing happens where
    there is no display. */
void install();
} // namespace StrandedWindowEvents
