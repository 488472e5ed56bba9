// Window sets: the window's side of them (its windows, its view state and the operations that move its
// panels) and its names for what the docks controller and the window sets controller do.
#include "mainwindow/MainComponent.h"

#include "docks/ChannelSidebarUi.h"
#include "meters/ui/MeterStripContent.h"
#include "pads/ui/PadWindow.h"
#include "player/ui/RecorderContent.h"
#include "plugins/PluginHost.h"
#include "setup/HardwareSetupWindow.h"
#include "setup/KeyCommandsUi.h"
#include "strip/ChannelStrip.h"
#include "visualiser/ui/VisualiserContent.h"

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

juce::Component* MainComponent::setWindow(WindowSetsController::SetWindow which)
{
    using W = WindowSetsController::SetWindow;
    switch (which)
    {
        case W::channels:
            return channelList.channelsWindow();
        case W::meters:
            return meterStrip.getMeterStripWindow();
        case W::media:
            return mediaController.window();
        case W::pads:
            return padsController.window();
        case W::vis:
            return visualiser.getVisualiserWindow();
        case W::keys:
            return getKeyCommandsWindow();
        case W::hw:
            return hardwareController.window();
        case W::plugins:
            return session.pluginHost().managerWindowIfOpen();
    }
    return nullptr;
}

void MainComponent::openSetWindow(WindowSetsController::SetWindow which)
{
    using W = WindowSetsController::SetWindow;
    switch (which)
    {
        case W::channels:
            if (!channelsListOpen())
                toggleSidebar();
            break;
        case W::meters:
            showMeterStrip();
            break;
        case W::media:
            showRecorder(true);
            break;
        case W::pads:
            showSamplePads();
            break;
        case W::vis:
            showVisualiser();
            break;
        case W::keys:
            showKeyCommands();
            break;
        case W::hw:
            showHardwareSetup();
            break;
        case W::plugins:
            session.pluginHost().showManager(this);
            break;
    }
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

void MainComponent::closeForLayout()
{
    channelList.closeAll();
    meterStrip.closeForLayout();
    visualiser.closeAll();
    showPadDock(false);
}

juce::var MainComponent::videoWindowState()
{
    return mediaController.videoState();
}

void MainComponent::applyVideoWindowState(const juce::var& state)
{
    mediaController.setVideoState(state);
}

bool MainComponent::mediaRecording()
{
    const auto* content = mediaController.content();
    return content != nullptr && content->recording();
}

void MainComponent::pinMediaPlayer(bool pinned)
{
    if (!pinned)
    {
        setMediaPinned(false);
        return;
    }
    // A set puts the player back where it was: no Media channel is added, the sidebar keeps the set's
    // page and nothing is announced besides the set.
    docks.setMediaPinned(true);
    rightBar.mediaPinned = true;
    showRecorder(false);
    mediaController.followPin(true);
    rightBar.resized();
    if (rightBar.onLayoutChanged)
        rightBar.onLayoutChanged();
}

WindowSetsController::View MainComponent::layoutView()
{
    WindowSetsController::View view;
    view.uiZoom = getUiZoom();
    view.focusZoomWidth = stripFocus.getFocusZoomWidth();
    view.meterDockShown = meterStrip.getDockedMeterStrip() != nullptr;
    view.padDockShown = padsController.isDockShown();
    view.padWinScale = padsController.windowScale();
    view.veyraDockShown = jamRoomTab.isShown();
    return view;
}

void MainComponent::stripViewApplied()
{
    for (auto& strip : strips)
    {
        strip->resized();
        strip->repaint();
    }
    loadToolbarLayout();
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

bool MainComponent::runWindowSetCommand(const juce::String& id)
{
    return docks.runWindowSetCommand(id);
}
