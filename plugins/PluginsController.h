#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PluginHost;

/** The Setup menu's plug-in items: the Plug-In Manager and how the INSERT menu lists plug-ins (by
    category or by manufacturer, built-in effects grouped or not). The choices are the window's own
    plug-in host's.
    Thread: message */
class PluginsController
{
public:
    /** What the controller asks of the window it sits in. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The window the Plug-In Manager opens over. */
        virtual juce::Component& pluginsFrameComponent() = 0;
    };

    static constexpr int pluginManagerItem = 70;
    static constexpr int pluginsByCategoryItem = 71;
    static constexpr int pluginsByMakerItem = 72;
    static constexpr int pluginsGroupBuiltInItem = 73;

    PluginsController(PluginHost& host, Frame& frame);

    /** Adds the "Plug-Ins" submenu, ticked from the host's choices. */
    void addPluginMenuItems(juce::PopupMenu& menu);
    /** Carries out a plug-in item; false for any other id. */
    bool handlePluginMenuItem(int itemId);

private:
    PluginHost& host;
    Frame& frame;

    JUCE_DECLARE_NON_COPYABLE(PluginsController)
};
