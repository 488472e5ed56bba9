// The main window's project: the file, the File commands, the title and the unsaved-changes question.
#include "mainwindow/MainComponent.h"

#include "app/Defaults.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/VellHelp.h"
#include "mainwindow/TessaroApplication.h"
#include "projects/ChannelNumbers.h"
#include "projects/ProjectFile.h"
#include "projects/wizards/TypeCards.h"
#include "mainwindow/AppSession.h"
#include "strip/ChannelStrip.h"
#include "app/PlistFile.h"

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;

using DialogUtil::warn;
} // namespace

bool MainComponent::mayOpenFileDialog()
{
    return session.remoteGuard().mayOpenFileDialog();
}

juce::File MainComponent::documentsFolder()
{
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

void MainComponent::setProjectChanged(bool changed)
{
    projectChanged = changed;
    updateTitle();
}

void MainComponent::buildUntitledProject()
{
    scenes.clear();
    ProjectScene first{Lang::tr("Init Scene"), getMixerState(true), false};
    scenes.push_back(withNewId(first));
    activeScene = 0;
    currentFile = juce::File();
    projectChanged = false;
    resetMixerHistory();
    refreshSceneBox();
    updateTitle();
}

// A project that did not open, or whose opening the last start never finished, leaves the recent list
// with a message and the default project opens instead, so one broken file cannot stop every later start.
void MainComponent::openStartProject()
{
    auto* settings = settingsFile();
    const auto setAside = [this, settings](const juce::File& file)
    {
        recentFiles.removeFile(file);
        if (settings != nullptr)
        {
            settings->setValue("recentFiles", recentFiles.toString());
            settings->saveIfNeeded();
        }
        if (Defaults::startProject().existsAsFile() && Defaults::startProject() != file)
            loadProject(Defaults::startProject());
    };

    // The project being opened is noted until it is open: a start that hangs or crashes there leaves the
    // note, and the next start sets that project aside instead of hanging or crashing the same way.
    const juce::String openingKey = "openingAtStart";
    if (settings != nullptr && settings->containsKey(openingKey))
    {
        const juce::File unfinished(settings->getValue(openingKey));
        settings->removeValue(openingKey);
        settings->saveIfNeeded();
        if (unfinished != juce::File())
        {
            warn(this, Lang::tr("Project Set Aside"),
                 "\"" + ProjectFile::displayName(unfinished) +
                     Lang::tr("\" was not opened: the last start ended while opening it. The default project "
                              "is open instead; open the file from the File menu to try it again."));
            setAside(unfinished);
            return;
        }
    }

    const auto recent = recentFiles.getFile(0);
    if (!recent.existsAsFile())
    {
        if (Defaults::startProject().existsAsFile())
            loadProject(Defaults::startProject());
        return;
    }
    if (settings != nullptr)
    {
        settings->setValue(openingKey, recent.getFullPathName());
        settings->saveIfNeeded();
    }
    loadProject(recent);
    if (settings != nullptr)
    {
        settings->removeValue(openingKey);
        settings->saveIfNeeded();
    }
    // Its own message has said why it did not open.
    if (currentFile != recent)
        setAside(recent);
}

bool MainComponent::saveProject(const juce::File& file)
{
    storeActiveScene();
    return PlistFile::write(file, ProjectFile::toVar(scenes, activeScene, engine.samplePads().toVar()));
}

void MainComponent::loadProject(const juce::File& file)
{
    ProjectFile::Contents contents;
    ProjectFile::Overfull overfull;
    const auto status = ProjectFile::readFile(file, contents, &overfull);
    if (status == ProjectFile::ReadStatus::tooManyChannels)
    {
        // Opening what fits would drop the rest, and the next save would lose them from the file too.
        warn(this, Lang::tr("Open Failed"),
             "\"" + ProjectFile::displayName(file) + Lang::tr("\" was not opened: its scene \"") +
                 overfull.scene + Lang::tr("\" has ") + juce::String(overfull.count) + " " +
                 Lang::tr(channelTypeRow((int) overfull.type).name) +
                 Lang::tr(" channels, and the mixer holds at most ") +
                 juce::String(ChannelNumbers::maxNumber(overfull.type)) + ".");
        return;
    }
    if (status != ProjectFile::ReadStatus::ok)
    {
        // A file whose scenes are all unusable says so too: opening nothing without a word looks like a
        // hang to the user.
        warn(this, Lang::tr("Open Failed"),
             "\"" + ProjectFile::displayName(file) + Lang::tr("\" is not a valid Tessaro file."));
        return;
    }

    // The mixer changes first; the project follows only once its scene is on it, so a failure leaves
    // the old project, its file and its title as they were.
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
        warn(this, Lang::tr("Open Failed"),
             "\"" + ProjectFile::displayName(file) + Lang::tr("\" is not a valid Tessaro file."));
        return;
    }

    scenes = std::move(contents.scenes);
    for (auto& scene : scenes)
        withNewId(scene);
    activeScene = contents.activeScene;
    currentFile = file;
    addRecentFile(file);
    resetMixerHistory();
    projectChanged = false;
    refreshSceneBox();
    updateTitle();
    if (contents.renumberedChannels > 0)
        DialogUtil::showAsync(
            juce::MessageBoxOptions()
                .withIconType(juce::MessageBoxIconType::InfoIcon)
                .withTitle(Lang::tr("Channels renumbered"))
                .withMessage("\"" + ProjectFile::displayName(file) +
                             Lang::tr("\" gave several channels the same number or one out of range. They "
                                      "were given free numbers."))
                .withButton("OK")
                .withAssociatedComponent(this),
            nullptr);
}

void MainComponent::addRecentFile(const juce::File& file)
{
    recentFiles.addFile(file);
    if (auto* s = settingsFile())
    {
        s->setValue("recentFiles", recentFiles.toString());
        s->saveIfNeeded();
    }
}

void MainComponent::confirmUnsaved(std::function<void()> continuation)
{
    noteMixerChange();
    if (!projectChanged)
    {
        if (continuation)
            continuation();
        return;
    }
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::QuestionIcon)
                              .withTitle(Lang::tr("Unsaved Changes"))
                              .withMessage(Lang::tr("Do you want to save the changes to this mixer?"))
                              .withButton(Lang::tr("Save"))
                              .withButton(Lang::tr("Don't Save"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(this),
                          [weak = Weak(this), continuation](int answer)
                          {
                              auto* main = weak.getComponent();
                              if (main == nullptr || answer == 0)
                                  return;
                              if (answer == 1)
                              {
                                  if (main->currentFile == juce::File())
                                  {
                                      main->saveFileAs();
                                      return;
                                  }
                                  main->saveFile();
                                  if (main->projectChanged)
                                      return;
                              }
                              if (continuation)
                                  continuation();
                          });
}

void MainComponent::newFile()
{
    confirmUnsaved(
        [weak = Weak(this)]
        {
            auto* main = weak.getComponent();
            if (main == nullptr)
                return;
            main->mixer.deselectAll();
            main->mixer.leavingStrips().clear();
            while (!main->strips.empty())
                main->strips.pop_back();
            main->createDefaultStrips();
            main->engine.samplePads().reset();
            main->buildUntitledProject();
        });
}

void MainComponent::openFileDialog()
{
    confirmUnsaved(
        [weak = Weak(this)]
        {
            auto* main = weak.getComponent();
            if (main == nullptr || !main->mayOpenFileDialog())
                return;
            const auto folder = main->currentFile.getParentDirectory();
            const auto start =
                main->currentFile != juce::File() && folder.isDirectory() ? folder : documentsFolder();
            main->chooser = std::make_unique<juce::FileChooser>(Lang::tr("Open Tessaro Nomi file"), start,
                                                                ProjectFile::wildcard);
            main->chooser->launchAsync(juce::FileBrowserComponent::openMode |
                                           juce::FileBrowserComponent::canSelectFiles,
                                       [weak](const juce::FileChooser& fc)
                                       {
                                           auto* m = weak.getComponent();
                                           const auto file = fc.getResult();
                                           if (m != nullptr && file.existsAsFile())
                                               m->loadProject(file);
                                       });
        });
}

void MainComponent::saveFile()
{
    if (currentFile == juce::File())
    {
        saveFileAs();
        return;
    }
    if (saveProject(currentFile))
    {
        setProjectChanged(false);
        return;
    }
    warn(this, Lang::tr("Save Failed"),
         Lang::tr("Could not write \"") + ProjectFile::displayName(currentFile) + "\".");
}

void MainComponent::saveFileAs()
{
    if (!mayOpenFileDialog())
        return;
    const auto proposed =
        currentFile != juce::File() ? currentFile : documentsFolder().getChildFile("Untitled.vellnomi");
    // The chooser's own overwrite warning would see the name before the extension is added; the question
    // comes after it, for the file that is really written.
    chooser = std::make_unique<juce::FileChooser>(Lang::tr("Save Tessaro Nomi file"), proposed,
                                                  ProjectFile::wildcard);
    chooser->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                         [weak = Weak(this)](const juce::FileChooser& fc)
                         {
                             auto* main = weak.getComponent();
                             const auto file = fc.getResult();
                             if (main != nullptr && file != juce::File())
                                 main->saveAsChosen(file);
                         });
}

void MainComponent::saveAsChosen(juce::File chosen)
{
    const auto target = chosen.hasFileExtension("vellnomi") ? chosen : chosen.withFileExtension("vellnomi");
    auto write = [weak = Weak(this), target]
    {
        auto* main = weak.getComponent();
        if (main == nullptr)
            return;
        if (!main->saveProject(target))
        {
            warn(main, Lang::tr("Save Failed"),
                 Lang::tr("Could not write \"") + ProjectFile::displayName(target) + "\".");
            return;
        }
        main->currentFile = target;
        main->addRecentFile(target);
        main->setProjectChanged(false);
    };
    if (!target.exists())
    {
        write();
        return;
    }
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Replace File"))
                              .withMessage("\"" + ProjectFile::displayName(target) +
                                           Lang::tr("\" already exists.\nDo you want to replace it?"))
                              .withButton(Lang::tr("Replace"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(this),
                          [write](int answer)
                          {
                              if (answer == 1)
                                  write();
                          });
}

void MainComponent::updateTitle()
{
    const auto name =
        currentFile != juce::File() ? currentFile.getFileNameWithoutExtension() : juce::String("Untitled");
    auto title = Lang::tr("Tessaro Nomi - ") + name;
    if (projectChanged)
        title << " *";
    if (title == lastTitle && titledWindow == findParentComponentOfClass<juce::DocumentWindow>())
        return;
    lastTitle = title;
    // The window counts as titled only once it carries the text: the constructor runs before the
    // component is put into its window.
    titledWindow = findParentComponentOfClass<juce::DocumentWindow>();
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (dynamic_cast<juce::DocumentWindow*>(parent) != nullptr)
            parent->setName(title);
}

void MainComponent::requestQuit()
{
    quitAfterQuestion(false);
}

void MainComponent::requestRestart()
{
    quitAfterQuestion(true);
}

void MainComponent::quitAfterQuestion(bool restart)
{
    if (session.remoteGuard().blockUnderControl())
        return;
    saveAudioDeviceState();
    confirmUnsaved(
        [restart]
        {
            if (restart)
                TessaroApplication::restartRequested = true;
            juce::JUCEApplication::quit();
        });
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
    else if (id >= fileMenuRecentBase && id < fileMenuRecentBase + recentFiles.getMaxNumberOfItems())
    {
        const auto file = recentFiles.getFile(id - fileMenuRecentBase);
        confirmUnsaved(
            [weak = Weak(this), file]
            {
                if (auto* main = weak.getComponent())
                    main->loadProject(file);
            });
    }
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
        recallScene(activeScene + 1);
    else if (commandId == "scene.prev")
    {
        if (activeScene > 0)
            recallScene(activeScene - 1);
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
