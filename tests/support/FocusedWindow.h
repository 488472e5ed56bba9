#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/MessagePump.h"

/** Waits until the window, already on screen, holds the keyboard focus as a window does while a user
    works in it, and the framework has seen the focus arrive (it then takes this program for the one in
    front), not only the display server. Asks for the focus while the window has not got it. */
inline bool focusWindow(juce::Component& window)
{
    auto focusOn = [](juce::Component& w, bool needEvent)
    {
        return pumpMessagesUntil(
            [&]
            {
                if (!w.hasKeyboardFocus(false))
                    w.grabKeyboardFocus();
                return w.getPeer() != nullptr && w.getPeer()->isFocused() &&
                       (!needEvent || juce::Process::isForegroundProcess());
            },
            10000);
    };
    if (!focusOn(window, false))
        return false;
    if (juce::Process::isForegroundProcess())
        return true;

    // A manager can hand the window the focus before the framework listens for it, and then no focus
    // event ever reaches it (and asking for a focus the window holds does nothing): a second window
    // takes the focus and gives it back.
    {
        const auto bounds = window.getScreenBounds();
        juce::Component other;
        other.setBounds(bounds.getX(), bounds.getBottom() + 20, 100, 40);
        other.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        other.setVisible(true);
        other.setWantsKeyboardFocus(true);
        focusOn(other, true);
    }
    return focusOn(window, true);
}
