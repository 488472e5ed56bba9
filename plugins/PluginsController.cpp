/*
 * Builds the "Plug-Ins" submenu from the host's current choices and turns a picked item back into
 * a call on the host. It keeps no state of its own: ticks are read from the host each time the
 * menu is built. The item ids link the two halves, so an item added to the menu needs a case in
 * the handler.
 */
#include "plugins/PluginsController.h"

#include "app/Lang.h"
#include "plugins/PluginHost.h"

PluginsController::PluginsController(PluginHost& pluginHost, juce::Component& managerParent)
    : host(pluginHost), window(managerParent)
{
}

void PluginsController::addSetupMenuItems(juce::PopupMenu& menu)
{
    juce::PopupMenu plugins;
    plugins.addItem(pluginManagerItem, Lang::tr("Plug-In Manager"));
    plugins.addSeparator();
    plugins.addItem(pluginsByCategoryItem, Lang::tr("By category (Dynamics, EQ, Reverb)"), true,
                    host.menuView() == 1);
    // Any view other than 1 is ticked as by manufacturer, so one of the two items always has the
    // tick.
    plugins.addItem(pluginsByMakerItem, Lang::tr("By manufacturer"), true, host.menuView() != 1);
    plugins.addSeparator();
    plugins.addItem(pluginsGroupBuiltInItem, Lang::tr("Group built-in effects by category"), true,
                    host.groupBuiltIn());
    menu.addSubMenu(Lang::tr("Plug-Ins"), plugins);
}

bool PluginsController::handleSetupMenuItem(int itemId)
{
    switch (itemId)
    {
        case pluginManagerItem:
            host.showManager(&window);
            return true;
        case pluginsByCategoryItem:
            host.setMenuView(1);
            return true;
        case pluginsByMakerItem:
            host.setMenuView(0);
            return true;
        case pluginsGroupBuiltInItem:
            // The item is a switch: it stores the opposite of what the host holds at the moment of
            // the click.
            host.setGroupBuiltIn(!host.groupBuiltIn());
            return true;
        default:
            return false;
    }
}
