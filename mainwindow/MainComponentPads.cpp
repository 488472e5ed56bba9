// The main window's side of the sample pads: its Pads button and the controller's calls.
#include "mainwindow/MainComponent.h"

void MainComponent::loadPadSettings()
{
    padsButton.onClick = [this]
    {
        ensurePadChannel();
        showSamplePads();
    };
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
