// The Setup menu's plug-in items, which the plug-ins controller carries out over the session's plug-in
// host with this window as the Plug-In Manager's parent.
#include "mainwindow/MainComponent.h"

#include "plugins/PluginsController.h"

namespace
{
/** The window as the plug-ins controller sees it; the controller keeps nothing between two calls. */
struct PluginsFrame : PluginsController::Frame
{
    explicit PluginsFrame(juce::Component& w) : window(w) {}
    juce::Component& pluginsFrameComponent() override { return window; }
    juce::Component& window;
};

static_assert(MainComponent::pluginManagerItem == PluginsController::pluginManagerItem &&
                  MainComponent::pluginsByCategoryItem == PluginsController::pluginsByCategoryItem &&
                  MainComponent::pluginsByMakerItem == PluginsController::pluginsByMakerItem &&
                  MainComponent::pluginsGroupBuiltInItem == PluginsController::pluginsGroupBuiltInItem,
              "the Setup menu hands the plug-in items over by their ids");
} // namespace

void MainComponent::addPluginMenuItems(juce::PopupMenu& menu)
{
    PluginsFrame frame(*this);
    PluginsController(session.pluginHost(), frame).addPluginMenuItems(menu);
}

bool MainComponent::handlePluginMenuItem(int itemId)
{
    PluginsFrame frame(*this);
    return PluginsController(session.pluginHost(), frame).handlePluginMenuItem(itemId);
}
