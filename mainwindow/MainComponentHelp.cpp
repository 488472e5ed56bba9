// What the start does about help and updates.
#include "mainwindow/MainComponent.h"

void MainComponent::loadHelpAndUpdateSettings()
{
    helpController.loadHelpSettings();
    updates.setupNotice();
    updates.scheduleAutomaticCheck();
}
