// The media keys and the Media window, which the media controller carries out.
#include "mainwindow/MainComponent.h"

void MainComponent::showRecorder(bool bringToFront)
{
    mediaController.showWindow(bringToFront);
}

void MainComponent::runMediaControl(int control)
{
    mediaController.runControl(control);
}
