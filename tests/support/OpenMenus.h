#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/MessagePump.h"

/** The pop-up menus standing open on the screen. */
namespace OpenMenus
{
/** Whether a pop-up menu stands open; one that does is closed and gone when this returns, so the next
    look sees only menus opened since. */
inline bool close()
{
    if (!juce::PopupMenu::dismissAllActiveMenus())
        return false;
    // A dismissed menu's window stays among the open ones until the message loop deletes it.
    pumpMessagesUntil([] { return !juce::PopupMenu::dismissAllActiveMenus(); }, 5000);
    return true;
}

/** How many pop-up menus stand on the screen now. */
inline int count()
{
    int n = 0;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        n += desktop.getComponent(i)->getName() == "menu" ? 1 : 0;
    return n;
}
} // namespace OpenMenus
