// The main window's side of the project: the scenes controller hands the project's file its scenes, takes
// them back and starts the untitled project; the projects controller opens the File menu.
#include "mainwindow/MainComponent.h"

#include "pads/SamplePads.h"
#include "projects/ProjectFile.h"

juce::var MainComponent::projectToSave()
{
    return scenesController.projectToSave(engine.samplePads().toVar());
}

bool MainComponent::takeProjectContents(ProjectFile::Contents& contents)
{
    return scenesController.takeProjectContents(contents);
}

void MainComponent::projectReplaced()
{
    resetMixerHistory();
    scenesController.refreshSceneBox();
}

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
