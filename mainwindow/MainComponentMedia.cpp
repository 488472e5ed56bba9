// What the media controller asks of the main window: the player's output delay and the layout around a
// video pinned into the sidebar.
#include "mainwindow/MainComponent.h"

#include "engine/PlayerOutputDelay.h"

double MainComponent::mediaOutputDelaySeconds()
{
    return PlayerOutputDelay::seconds(engine);
}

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
