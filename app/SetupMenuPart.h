#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A group of Setup menu items that another part owns (the plug-in listing, the jam room's items, the
    update checks). The menu places the group; the owner adds its items there and carries them out.
    Thread: message */
class SetupMenuPart
{
public:
    virtual ~SetupMenuPart() = default;
    /** Adds the group's items, ticked as the owner's state stands. */
    virtual void addSetupMenuItems(juce::PopupMenu& menu) = 0;
    /** Carries out an item of the group; false for any other id. */
    virtual bool handleSetupMenuItem(int id) = 0;
};
