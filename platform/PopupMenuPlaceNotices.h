#pragma once

/** Keeps an open pop-up menu through the window manager's repeated notices of where a window stands.

    The framework closes an open menu whenever a window with the desktop's title bar is told where it
    stands, since that notice is all it hears of a drag on that title bar. Openbox also sends the same
    notice again, with nothing changed, when a window takes the focus or comes to the front, so the
    first click into a window of ours that was not in front opened a menu that closed at once. While a
    menu is open, a notice that repeats the last one for its window is not passed on; one that moves or
    sizes the window still is, so a drag still closes the menu.

    Thread: message
*/
namespace PopupMenuPlaceNotices
{
/** Starts holding back repeated notices on the framework's display connection; later calls do nothing.
    Nothing happens where there is no display. */
void install();

/** A pop-up menu window opened or closed; notices are held back only while one is open. */
void menuOpened();
void menuClosed();
} // namespace PopupMenuPlaceNotices
