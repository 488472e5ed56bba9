#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/SetupMenuPart.h"

class PluginHost;

/** The Setup menu's plug-in items: the Plug-In Manager and how the INSERT menu lists plug-ins (by
    category or by manufacturer, built-in effects grouped or not). The choices are the window's own
    plug-in host's.
    Thread: message */
class PluginsController : public SetupMenuPart
{
public:
    static constexpr int pluginManagerItem = 70;
    static constexpr int pluginsByCategoryItem = 71;
    static constexpr int pluginsByMakerItem = 72;
    static constexpr int pluginsGroupBuiltInItem = 73;

    /** The Plug-In Manager opens over `window`. */
    PluginsController(PluginHost& host, juce::Component& window);

    /** Adds the "Plug-Ins" submenu, ticked from the host's choices. */
    void addSetupMenuItems(juce::PopupMenu& menu) override;
    /** Carries out a plug-in item; false for any other id. */
    bool handleSetupMenuItem(int itemId) override;

private:
    PluginHost& host;
    juce::Component& window;

    JUCE_DECLARE_NON_COPYABLE(PluginsController)
};
