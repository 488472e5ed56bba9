// The main window's side of the project: the program's quit and the scene controls; the scenes controller
// hands the project's file its scenes itself.
#include "mainwindow/MainComponent.h"

void MainComponent::quitProgram(bool restart)
{
    if (restart)
        session.requestRestart();
    juce::JUCEApplication::quit();
}

void MainComponent::installSceneControls()
{
    scenesController.installControls();
}
