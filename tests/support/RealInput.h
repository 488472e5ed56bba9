#pragma once

#include <initializer_list>

/** Keys and clicks given through the display server's test extension, as a hand gives them: the window
    manager and the server decide which window gets them, as they do for a user. Kept apart from the
    framework's headers, which clash with Xlib's names (the code lives with `X11Support`). */
namespace RealInput
{
constexpr unsigned long control = 0xffe3;   // XK_Control_L
constexpr unsigned long shift = 0xffe1;     // XK_Shift_L
constexpr unsigned long alt = 0xffe9;       // XK_Alt_L
constexpr unsigned long f5Key = 0xffc2;     // XK_F5
constexpr unsigned long returnKey = 0xff0d; // XK_Return
constexpr unsigned long escapeKey = 0xff1b; // XK_Escape

/** Presses and releases the key with that X key symbol (a letter's or digit's symbol is its
    lower-case character) with the modifier keys given by their symbols held around it. False when
    the display, the extension or a key is missing. */
bool type(unsigned long keysym, std::initializer_list<unsigned long> heldModifiers = {});

/** Types each character of the text, which holds only digits, lower-case letters, '.' and '-'. */
bool type(const char* text);

/** Moves the pointer to that screen point and presses and releases that button there (1 the left,
    3 the right). False when the display or the extension is missing. */
bool click(int x, int y, unsigned int button);
} // namespace RealInput
