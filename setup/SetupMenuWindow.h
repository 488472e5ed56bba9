#pragma once

/** A window of another part that an item of the Setup menu opens (Key Commands, Hardware, Web Remote).
    The window's owner answers it, opening the window as its own command does. Thread: message */
class SetupMenuWindow
{
public:
    virtual ~SetupMenuWindow() = default;
    /** Opens the window, or brings the open one to the front. */
    virtual void showFromSetupMenu() = 0;
};
