// The host's windows: the search panel in its pop-up and the Plug-In Manager.
#include "plugins/PluginHost.h"

#include "docks/WindowSetMember.h"
#include "plugins/ui/ManagerWindow.h"
#include "effects/framework/ui/SearchPanel.h"

void PluginHost::listPlugins(juce::Component* anchor, std::function<void(int)> onPick, bool instruments,
                             int scope)
{
    // The entries are copied into the panel when it is made, so the plug-ins must be loaded before
    // searchEntries runs.
    ensureLoaded();
    // Scope 1 becomes 0 for instruments, whose entries hold no built-ins; any other scope passes
    // unchanged.
    auto panel = std::make_unique<SearchPanel>(
        searchEntries(instruments), instruments && scope == 1 ? 0 : scope, instruments, std::move(onPick));
    SearchPanel::show(std::move(panel), anchor);
}

void PluginHost::showSearchPanel(juce::Component* anchor, std::vector<PluginSearch::Entry> entries,
                                 std::function<void(int)> onPick)
{
    SearchPanel::show(std::make_unique<SearchPanel>(std::move(entries), 1, false, std::move(onPick)), anchor);
}

void PluginHost::showManager(juce::Component* anchor)
{
    ensureLoaded();
    // An open window is reused and only moved and raised; a new one is made when managerWindow no
    // longer points at any.
    if (managerWindow == nullptr)
        managerWindow =
            new ManagerWindow(*this, formatManager, knownList, folder().getChildFile("ScanDeadMans.txt"));
    auto* window = managerWindow.getComponent();
    if (anchor != nullptr)
        window->setCentrePosition(anchor->getScreenBounds().getCentre());
    window->setVisible(true);
    window->toFront(true);
}

WindowSetMember PluginHost::windowSetMember(juce::Component& anchor)
{
    // Both functions keep the host, and the second also the anchor, by reference, so both must
    // outlive the returned member.
    WindowSetMember member;
    member.window = [this] { return managerWindowIfOpen(); };
    member.open = [this, &anchor] { showManager(&anchor); };
    return member;
}
