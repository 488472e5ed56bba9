// The main window's side of the project: the scene controls; the scenes controller hands the project's
// file its scenes itself, and the program's quit is the session's.
#include "mainwindow/MainComponent.h"

void MainComponent::installSceneControls()
{
    scenesController.installControls();
}
