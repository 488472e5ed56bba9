// What the media controller asks of the main window: the layout around a video pinned into the sidebar.
#include "mainwindow/MainComponent.h"

void MainComponent::showRecorder(bool bringToFront)
{
    mediaController.showWindow(bringToFront);
}

void MainComponent::runMediaControl(int control)
{
    mediaController.runControl(control);
}

void MainComponent::pinnedVideoPlaced()
{
    if (stripArea.getWidth() > 0)
    {
        layoutColumns();
        layoutStrips(false);
    }
}
