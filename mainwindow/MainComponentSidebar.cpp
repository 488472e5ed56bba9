// The main window's right sidebar: the toolbar's account button, whose hooks the jam-room tab fills.
#include "mainwindow/MainComponent.h"

void MainComponent::setupAccountButton()
{
    jamRoomTab.setupAccountButton();
    addAndMakeVisible(accountButton);
}
