// The import of channels from another scene is the channel import controller's: the window's names
// forward to it.
#include "mainwindow/MainComponent.h"

void MainComponent::chooseSceneToImportFrom()
{
    channelImport.chooseSceneToImportFrom();
}

void MainComponent::importChannelsFromScene(int sceneIndex)
{
    channelImport.importChannelsFromScene(sceneIndex);
}

void MainComponent::importChangedProject()
{
    projects.noteChanged();
    updateTitle();
}
