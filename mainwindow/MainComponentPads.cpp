// The main window's side of the sample pads: the controller's calls.
#include "mainwindow/MainComponent.h"

void MainComponent::loadPadSettings()
{
    padsController.loadSettings();
}

void MainComponent::padTick(int n)
{
    padsController.tick(n);
}

void MainComponent::showPadEditorWindow()
{
    padsController.showEditorWindow();
}
