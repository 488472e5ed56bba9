// The Setup menu's plug-in items: the Plug-In Manager and how the INSERT menu lists plug-ins.
#include "mainwindow/MainComponent.h"

#include "app/Lang.h"
#include "plugins/PluginHost.h"

void MainComponent::addPluginMenuItems(juce::PopupMenu& menu)
{
    auto& host = session.pluginHost();
    juce::PopupMenu plugins;
    plugins.addItem(pluginManagerItem, Lang::tr("Plug-In Manager"));
    plugins.addSeparator();
    plugins.addItem(pluginsByCategoryItem, Lang::tr("By category (Dynamics, EQ, Reverb)"), true,
                    host.menuView() == 1);
    plugins.addItem(pluginsByMakerItem, Lang::tr("By manufacturer"), true, host.menuView() != 1);
    plugins.addSeparator();
    plugins.addItem(pluginsGroupBuiltInItem, Lang::tr("Group built-in effects by category"), true,
                    host.groupBuiltIn());
    menu.addSubMenu(Lang::tr("Plug-Ins"), plugins);
}

bool MainComponent::handlePluginMenuItem(int itemId)
{
    auto& host = session.pluginHost();
    switch (itemId)
    {
        case pluginManagerItem:
            host.showManager(this);
            return true;
        case pluginsByCategoryItem:
            host.setMenuView(1);
            return true;
        case pluginsByMakerItem:
            host.setMenuView(0);
            return true;
        case pluginsGroupBuiltInItem:
            host.setGroupBuiltIn(!host.groupBuiltIn());
            return true;
        default:
            return false;
    }
}
