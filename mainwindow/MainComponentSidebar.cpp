// The main window's right sidebar: the strips' names of the jam room's people, and the toolbar's account
// button, whose hooks the jam-room tab fills.
#include "mainwindow/MainComponent.h"

#include "strip/ChannelStrip.h"

void MainComponent::jamPeersChanged()
{
    // The jam-room source and destination names follow the room's people.
    for (auto& strip : mixer.ownedStrips())
        strip->rebuildIoLists(-1, -1, false);
}

void MainComponent::setupAccountButton()
{
    jamRoomTab.setupAccountButton();
    addAndMakeVisible(accountButton);
}
