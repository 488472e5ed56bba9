// The main window's side of the project: its scenes and mixer handed to the project's file and taken
// back, and the File menu.
#include "mainwindow/MainComponent.h"

#include "app/TessaroLookAndFeel.h"
#include "mainwindow/TessaroApplication.h"
#include "projects/ProjectFile.h"
#include "strip/ChannelStrip.h"

void MainComponent::buildUntitledProject()
{
    scenesController.startUntitled();
    projects.becomeUntitled();
}

juce::var MainComponent::projectToSave()
{
    scenesController.storeActiveScene();
    return ProjectFile::toVar(scenesController.getScenes(), scenesController.getActiveScene(),
                              engine.samplePads().toVar());
}

bool MainComponent::takeProjectContents(ProjectFile::Contents& contents)
{
    const auto previous = getMixerState(true);
    try
    {
        applyMixerState(contents.scenes[(size_t) contents.activeScene].state);
        if (contents.samplePads.isObject())
            engine.samplePads().fromVar(contents.samplePads);
    }
    catch (const std::exception&)
    {
        applyMixerState(previous);
        return false;
    }
    scenesController.setScenes(std::move(contents.scenes), contents.activeScene);
    return true;
}

void MainComponent::resetToDefaultProject()
{
    mixer.deselectAll();
    mixer.leavingStrips().clear();
    while (!strips.empty())
        strips.pop_back();
    createDefaultStrips();
    engine.samplePads().reset();
    buildUntitledProject();
}

void MainComponent::projectReplaced()
{
    resetMixerHistory();
    scenesController.refreshSceneBox();
}

void MainComponent::quitProgram(bool restart)
{
    if (restart)
        TessaroApplication::restartRequested = true;
    juce::JUCEApplication::quit();
}

void MainComponent::installSceneControls()
{
    scenesController.installControls();
    fileButton.onClick = [this]
    {
        showFileMenu().showMenuAsync(juce::PopupMenu::Options()
                                         .withTargetComponent(&fileButton)
                                         .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                                     [weak = juce::Component::SafePointer<MainComponent>(this)](int id)
                                     {
                                         if (auto* main = weak.getComponent(); main != nullptr && id != 0)
                                             main->handleFileMenuResult(id);
                                     });
    };
}
