#pragma once

/** The size limits a window manager lets the user resize a top-level window within.

    The framework tells them from the window's constrainer less the frame it knows at the time, and only
    as the window is moved or resized: limits that changed meanwhile, or a frame it learned since, reach
    the window manager only at the next move.

    Thread: message
*/
namespace WindowSizeHints
{
/** Has the framework tell the window manager the native window's limits again, as its constrainer and
    the frame known now give them, over the framework's own display connection so they reach the server
    in order with what the framework itself tells. Nothing without a display. */
void refresh(void* nativeWindow);
} // namespace WindowSizeHints
