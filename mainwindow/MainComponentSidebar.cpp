// The main window's right sidebar: the room it leaves the strips when the jam-room tab comes or goes, and
// the toolbar's account button, whose hooks the jam-room tab fills.
#include "mainwindow/MainComponent.h"

#include "strip/ChannelStrip.h"

void MainComponent::jamPeersChanged()
{
    // The jam-room source and destination names follow the room's people.
    for (auto& strip : strips)
        strip->rebuildIoLists(-1, -1, false);
}

void MainComponent::jamTabLayoutChanged()
{
    if (stripArea.getWidth() > 0)
    {
        layoutColumns();
        layoutStrips(false);
    }
}

void MainComponent::setupAccountButton()
{
    jamRoomTab.setupAccountButton();
    addAndMakeVisible(accountButton);
}
