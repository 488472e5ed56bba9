// The main window's side of the project: its scenes and mixer handed to the project's file and taken
// back, and the File menu.
#include "mainwindow/MainComponent.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/VellHelp.h"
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

juce::PopupMenu MainComponent::showFileMenu()
{
    juce::PopupMenu menu;
    auto addCommand = [&menu](int id, const char* text, const char* shortcut)
    {
        juce::PopupMenu::Item item(Lang::tr(text));
        item.itemID = id;
        item.shortcutKeyDescription = VellHelp::winKeyNames(Lang::tr(shortcut));
        menu.addItem(std::move(item));
    };
    addCommand(fileMenuNew, "New", "Cmd+N");
    addCommand(fileMenuOpen, "Open", "Cmd+O");
    // A file that is gone keeps its place in the list, so the ids of the others stay the same.
    juce::PopupMenu recent;
    const auto& recentFiles = projects.recentFiles();
    for (int i = 0; i < recentFiles.getNumFiles(); ++i)
        if (recentFiles.getFile(i).existsAsFile())
            recent.addItem(fileMenuRecentBase + i, recentFiles.getFile(i).getFileName());
    // Enabled even when every listed file is gone: the framework would grey out an empty submenu.
    juce::PopupMenu::Item recentItem(Lang::tr("Open Recent"));
    recentItem.subMenu = std::make_unique<juce::PopupMenu>(std::move(recent));
    recentItem.isEnabled = recentFiles.getNumFiles() > 0;
    menu.addItem(std::move(recentItem));
    menu.addSeparator();
    addCommand(fileMenuSave, "Save", "Cmd+S");
    addCommand(fileMenuSaveAs, "Save As", "Shift+Cmd+S");
    menu.addSeparator();
    menu.addSubMenu(Lang::tr("Scene"), showSceneMenu({}));
    menu.addSeparator();
    addCommand(fileMenuQuit, "Quit", "Cmd+Q");
    return menu;
}

void MainComponent::handleFileMenuResult(int id)
{
    if (id == fileMenuNew)
        newFile();
    else if (id == fileMenuOpen)
        openFileDialog();
    else if (id == fileMenuSave)
        saveFile();
    else if (id == fileMenuSaveAs)
        saveFileAs();
    else if (id == fileMenuQuit)
        requestQuit();
    else if (id >= fileMenuRecentBase &&
             id < fileMenuRecentBase + projects.recentFiles().getMaxNumberOfItems())
        projects.openRecent(id - fileMenuRecentBase);
    else if (id != 0)
        handleSceneMenuResult(id);
}

bool MainComponent::runProjectCommand(const juce::String& commandId)
{
    if (commandId == "file.new")
        newFile();
    else if (commandId == "file.open")
        openFileDialog();
    else if (commandId == "file.save")
        saveFile();
    else if (commandId == "file.saveAs")
        saveFileAs();
    else if (commandId == "file.quit")
        requestQuit();
    else if (commandId == "scene.next")
        recallScene(getActiveScene() + 1);
    else if (commandId == "scene.prev")
    {
        if (getActiveScene() > 0)
            recallScene(getActiveScene() - 1);
    }
    else if (commandId == "scene.store")
        storeActiveScene();
    else if (commandId == "edit.undo")
        undoMixer();
    else if (commandId == "edit.redo" || commandId == "edit.redo2")
        redoMixer();
    else
        return false;
    return true;
}
