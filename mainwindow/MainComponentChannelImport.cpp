// The import of channels from another scene is the channel import controller's: the window's names
// forward to it.
#include "mainwindow/MainComponent.h"

void MainComponent::chooseSceneToImportFrom()
{
    channelImport.chooseSceneToImportFrom(scenesController);
}

void MainComponent::importChannelsFromScene(int sceneIndex)
{
    channelImport.importChannelsFromScene(scenesController, sceneIndex);
}
