// The main window's side of the project: the scenes controller hands the project's file its scenes and
// takes them back, the window makes the default strips and shows the File menu.
#include "mainwindow/MainComponent.h"

#include "app/TessaroLookAndFeel.h"
#include "projects/ProjectFile.h"
#include "strip/ChannelStrip.h"

void MainComponent::buildUntitledProject()
{
    scenesController.startUntitled();
    projects.becomeUntitled();
}

juce::var MainComponent::projectToSave()
{
    return scenesController.projectToSave(engine.samplePads().toVar());
}

bool MainComponent::takeProjectContents(ProjectFile::Contents& contents)
{
    return scenesController.takeProjectContents(contents);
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
        session.requestRestart();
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
