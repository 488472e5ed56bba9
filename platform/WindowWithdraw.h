#pragma once

/** Hiding a top-level window so that the window manager lets it go for certain.

    Unmapping a window alone is not always enough: a window shown a moment before may not be mapped yet
    when it is hidden, and then the window manager maps it afterwards on the show's request and keeps it on
    the screen. The desktop's rule for a window that leaves the screen is the unmap and a note to the root
    window that it left, which the window manager always acts on.

    Thread: message
*/
namespace WindowWithdraw
{
/** Tells the window manager that the native top-level window, just hidden, has left the screen. The note
    goes over a display connection of its own, so it never waits for the framework's. False when there is
    no display or no window. */
bool tell(void* nativeWindow);
} // namespace WindowWithdraw
