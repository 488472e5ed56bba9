// The main window's set-up: the device outputs restored as it starts and the set-up's windows closed as
// it goes; the Alt key, the file manager and the reset file are the desktop's (`SetupPlatform`).
#include "mainwindow/MainComponent.h"

void MainComponent::installSetupHooks()
{
    setupController.loadDeviceOuts();
}

void MainComponent::dropSetupHooks()
{
    setupController.closeWindows();
}
