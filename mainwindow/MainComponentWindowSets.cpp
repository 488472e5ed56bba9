// Window sets: the window's side of them (its own bounds and its layout), the owners of the floating
// windows, the panels and the view state handed over, and its names for what the docks controller and the
// window sets controller do.
#include "mainwindow/MainComponent.h"

#include "docks/WindowSetMember.h"
#include "plugins/PluginHost.h"
#include "strip/ChannelStrip.h"

// The list ----------------------------------------------------------------------------------------------

juce::Array<juce::var> MainComponent::loadWindowSets()
{
    return docks.windowSets().load();
}

void MainComponent::storeWindowSets(const juce::Array<juce::var>& sets)
{
    docks.windowSets().store(sets);
}

// The window sets' way into this window -----------------------------------------------------------------

void MainComponent::registerWindowSetWindows()
{
    using W = WindowSetsController::SetWindow;
    auto& sets = windowSetsController;
    // In the order a set's layout takes them down: the channels list, the Meter Strip, the visualiser,
    // then the pad listing.
    sets.registerWindow(W::channels, channelList.windowSetMember());
    sets.registerWindow(W::meters, meterStrip.windowSetMember());
    sets.registerWindow(W::vis, visualiser.windowSetMember());
    sets.registerWindow(W::pads, padsController.windowSetMember());
    sets.registerWindow(W::media, mediaController.windowSetMember());
    sets.registerWindow(W::keys, keyCommandsController.windowSetMember());
    sets.registerWindow(W::hw, hardwareController.windowSetMember());
    sets.registerWindow(W::plugins, session.pluginHost().windowSetMember(*this));

    // The panels move through their owners, not through this window.
    sets.usePanels(
        {.dockChannelsList = [&list = channelList](bool docked) { list.setChannelsDocked(docked); },
         .dockMeterStrip = [&meters = meterStrip](bool docked) { meters.setMeterDocked(docked); },
         .pinVisualiser = [&vis = visualiser](bool pinned) { vis.setVisualiserPinned(pinned); },
         .pinPads = [&pads = padsController](bool pinned) { pads.setPinned(pinned); },
         .pinMediaPlayer =
             [&pages = sidebarPages](bool pinned)
         {
             if (pinned)
                 pages.pinMediaForSet();
             else
                 pages.setMediaPinned(false);
         },
         .showPadDockPage = [&pads = padsController](bool shown) { pads.showDock(shown); },
         .showJamRoomDock = [&tab = jamRoomTab](bool shown) { tab.setVeyraDock(shown, true); }});

    // So is the view state a set carries: each part is its owner's answer, none is read off a view.
    sets.useViews({.uiZoom = [&zoom = uiZoomController] { return zoom.getUiZoom(); },
                   .setUiZoom = [&zoom = uiZoomController](int percent) { zoom.setUiZoom(percent, false); },
                   .focusZoomWidth = [&focus = stripFocus] { return focus.getFocusZoomWidth(); },
                   .setFocusZoomWidth = [&focus = stripFocus](int width) { focus.setFocusZoomWidth(width); },
                   .meterDockShown = [&meters = meterStrip] { return meters.isDockShown(); },
                   .padDockShown = [&pads = padsController] { return pads.isDockShown(); },
                   .padWindowScale = [&pads = padsController] { return pads.windowScale(); },
                   .jamRoomDockShown = [&tab = jamRoomTab] { return tab.isShown(); },
                   .reloadToolbar = [&toolbar = toolbarGroupsController] { toolbar.loadToolbarLayout(); }});
}

juce::Rectangle<int> MainComponent::mainWindowBounds()
{
    auto* top = getTopLevelComponent();
    return top != nullptr && top != this ? top->getBounds() : juce::Rectangle<int>();
}

void MainComponent::placeMainWindow(juce::Rectangle<int> bounds)
{
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    if (window != nullptr && !window->isFullScreen())
        window->setBounds(bounds);
}

void MainComponent::layoutAfterSet()
{
    layoutColumns();
    layoutStrips(false);
    resized();
}

// Save, recall, delete, the menu: the docks controller's -------------------------------------------------

bool MainComponent::saveWindowSet(const juce::String& name)
{
    return docks.saveWindowSet(name);
}

void MainComponent::showSaveWindowSetDialog()
{
    docks.showSaveWindowSetDialog();
}

void MainComponent::recallWindowSet(int index)
{
    docks.recallWindowSet(index);
}

bool MainComponent::deleteWindowSet(int index, const juce::String& expectedName)
{
    return docks.deleteWindowSet(index, expectedName);
}

void MainComponent::addWindowSetsMenu(juce::PopupMenu& menu)
{
    docks.addWindowSetsMenu(menu);
}

bool MainComponent::handleWindowSetMenu(int id)
{
    return docks.handleWindowSetMenu(id);
}
