#include "projects/ProjectsController.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/MenuCommand.h"
#include "app/PlistFile.h"
#include "app/SettingsFile.h"
#include "engine/ChannelType.h"
#include "platform/StandardFolders.h"
#include "mixer/ChannelNumbers.h"
#include "mixer/MixerUndoSteps.h"
#include "pads/SamplePads.h"
#include "projects/wizards/TypeCards.h"
#include "remotehelp/RemoteGuard.h"
#include "setup/DeviceStateStore.h"

namespace
{
using Weak = juce::WeakReference<ProjectsController>;

using DialogUtil::warn;

template <typename T> T* firstWithin(juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<T*>(child))
            return typed;
        if (auto* deeper = firstWithin<T>(*child))
            return deeper;
    }
    return nullptr;
}

/** The framework's chooser keeps the keys on its own window, so typing reaches no box, and a whole path
    typed into its "file:" box only takes the browser to the file's folder on Return. The box of the
    chooser just opened gets the keys, and Return on a path of a file opens that file. */
void typeIntoFileBox()
{
    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*>(juce::Component::getCurrentlyModalComponent());
    auto* browser = dialog != nullptr ? firstWithin<juce::FileBrowserComponent>(*dialog) : nullptr;
    if (browser == nullptr)
        return;
    juce::TextEditor* box = nullptr;
    // The file box is the browser's own text box; the folder box's editor lies within its combo box.
    for (auto* child : browser->getChildren())
        if ((box = dynamic_cast<juce::TextEditor*>(child)) != nullptr)
            break;
    if (box == nullptr || box->isReadOnly())
        return;
    box->onReturnKey = [browser, box, own = box->onReturnKey]
    {
        const auto typed = box->getText().trim();
        if (own)
            own();
        // The browser now stands in the file's folder with its name in the box: as for a name typed
        // there, Return opens it.
        if (own && typed.containsChar(juce::File::getSeparatorChar()) &&
            browser->getRoot().getChildFile(typed).existsAsFile())
            own();
    };
    // Whenever the dialog's window takes the keys (now, and again when the window manager focuses it), they
    // go on to the box.
    box->setExplicitFocusOrder(1);
    dialog->setWantsKeyboardFocus(false);
    dialog->grabKeyboardFocus();
}
} // namespace

ProjectsController::ProjectsController(RemoteGuard& remoteGuard, MixerUndoSteps& undoSteps,
                                       const SamplePads& kit, ProgramQuit& quit, SettingsFile& settingsFile,
                                       juce::Component& windowContentToUse, juce::Button& fileButtonToUse,
                                       juce::File start)
    : guard(remoteGuard), undo(undoSteps), padKit(kit), programQuit(quit), settings(settingsFile),
      windowContent(windowContentToUse), fileButton(fileButtonToUse), startProject(std::move(start))
{
    recent.setMaxNumberOfItems(maxRecentFiles);
    fileButton.onClick = [this] { showFileMenu(); };
}

ProjectsController::~ProjectsController()
{
    fileButton.onClick = nullptr;
}

bool ProjectsController::mayOpenFileDialog()
{
    return guard.mayOpenFileDialog();
}

juce::FileChooser& ProjectsController::replaceChooser(std::unique_ptr<juce::FileChooser> next)
{
    chooser = std::move(next);
    return *chooser;
}

juce::File ProjectsController::documentsFolder()
{
    return StandardFolders::documents();
}

void ProjectsController::setChanged(bool isChanged)
{
    changed = isChanged;
    updateTitle();
}

void ProjectsController::undoStepApplied()
{
    noteChanged();
    updateTitle();
    if (projectScenes != nullptr)
        projectScenes->refreshSceneBox();
}

bool ProjectsController::runProjectCommand(const juce::String& commandId)
{
    return runFileCommand(commandId) ||
           (projectScenes != nullptr && projectScenes->runSceneCommand(commandId)) ||
           undo.runEditCommand(commandId);
}

juce::String ProjectsController::lockedSceneWithLiveChanges()
{
    return projectScenes != nullptr ? projectScenes->lockedSceneWithLiveChanges() : juce::String();
}

void ProjectsController::projectReplaced()
{
    undo.resetMixerHistory();
    if (projectScenes != nullptr)
        projectScenes->refreshSceneBox();
}

void ProjectsController::becomeUntitled()
{
    file = juce::File();
    changed = false;
    projectReplaced();
    updateTitle();
}

// A project that did not open, or whose opening the last start never finished, leaves the recent list
// with a message and the default project opens instead, so one broken file cannot stop every later start.
void ProjectsController::openStartProject()
{
    auto* stored = settings.get();
    auto* owner = &windowContent;
    const auto setAside = [this](const juce::File& broken)
    {
        recent.removeFile(broken);
        storeRecentFiles();
        if (startProject.existsAsFile() && startProject != broken)
            loadProject(startProject);
    };

    // The project being opened is noted until it is open: a start that hangs or crashes there leaves the
    // note, and the next start sets that project aside instead of hanging or crashing the same way.
    const juce::String openingKey = "openingAtStart";
    if (stored != nullptr && stored->containsKey(openingKey))
    {
        const juce::File unfinished(stored->getValue(openingKey));
        stored->removeValue(openingKey);
        stored->saveIfNeeded();
        if (unfinished != juce::File())
        {
            warn(owner, Lang::tr("Project Set Aside"),
                 "\"" + ProjectFile::displayName(unfinished) +
                     Lang::tr("\" was not opened: the last start ended while opening it. The default project "
                              "is open instead; open the file from the File menu to try it again."));
            setAside(unfinished);
            return;
        }
    }

    const auto first = recent.getFile(0);
    if (!first.existsAsFile())
    {
        if (startProject.existsAsFile())
            loadProject(startProject);
        return;
    }
    if (stored != nullptr)
    {
        stored->setValue(openingKey, first.getFullPathName());
        stored->saveIfNeeded();
    }
    loadProject(first);
    if (stored != nullptr)
    {
        stored->removeValue(openingKey);
        stored->saveIfNeeded();
    }
    // Its own message has said why it did not open.
    if (file != first)
        setAside(first);
}

bool ProjectsController::saveProject(const juce::File& target)
{
    jassert(projectScenes != nullptr);
    if (projectScenes == nullptr)
        return false;
    return PlistFile::write(target, projectScenes->projectToSave(padKit.toVar()));
}

void ProjectsController::loadProject(const juce::File& source)
{
    auto* owner = &windowContent;
    ProjectFile::Contents contents;
    ProjectFile::Overfull overfull;
    const auto status = ProjectFile::readFile(source, contents, &overfull);
    if (status == ProjectFile::ReadStatus::tooManyChannels)
    {
        // Opening what fits would drop the rest, and the next save would lose them from the file too.
        warn(owner, Lang::tr("Open Failed"),
             "\"" + ProjectFile::displayName(source) + Lang::tr("\" was not opened: its scene \"") +
                 overfull.scene + Lang::tr("\" has ") + juce::String(overfull.count) + " " +
                 Lang::tr(channelTypeRow((int) overfull.type).name) +
                 Lang::tr(" channels, and the mixer holds at most ") +
                 juce::String(ChannelNumbers::maxNumber(overfull.type)) + ".");
        return;
    }
    // A file whose scenes are all unusable says so too: opening nothing without a word looks like a hang
    // to the user. The mixer changes first; the project follows only once its scene is on it, so a
    // failure leaves the old project, its file and its title as they were.
    if (status != ProjectFile::ReadStatus::ok || projectScenes == nullptr ||
        !projectScenes->takeProjectContents(contents))
    {
        warn(owner, Lang::tr("Open Failed"),
             "\"" + ProjectFile::displayName(source) + Lang::tr("\" is not a valid Tessaro file."));
        return;
    }

    file = source;
    addRecentFile(source);
    changed = false;
    projectReplaced();
    updateTitle();
    if (contents.renumberedChannels > 0)
        DialogUtil::showAsync(
            juce::MessageBoxOptions()
                .withIconType(juce::MessageBoxIconType::InfoIcon)
                .withTitle(Lang::tr("Channels renumbered"))
                .withMessage("\"" + ProjectFile::displayName(source) +
                             Lang::tr("\" gave several channels the same number or one out of range. They "
                                      "were given free numbers."))
                .withButton("OK")
                .withAssociatedComponent(owner),
            nullptr);
}

void ProjectsController::restoreRecentFiles()
{
    if (auto* stored = settings.get())
        recent.restoreFromString(stored->getValue("recentFiles"));
}

void ProjectsController::addRecentFile(const juce::File& added)
{
    recent.addFile(added);
    storeRecentFiles();
}

void ProjectsController::storeRecentFiles()
{
    if (auto* stored = settings.get())
    {
        stored->setValue("recentFiles", recent.toString());
        stored->saveIfNeeded();
    }
}

void ProjectsController::confirmUnsaved(std::function<void()> continuation)
{
    undo.noteMixerChange();
    // The live edits of a locked scene are in no file, whatever a save since then has cleared.
    if (!changed && lockedSceneWithLiveChanges().isEmpty())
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
                              .withAssociatedComponent(&windowContent),
                          [weak = Weak(this), continuation](int answer)
                          {
                              auto* self = weak.get();
                              if (self == nullptr || answer == 0)
                                  return;
                              if (answer == 1)
                              {
                                  if (self->file == juce::File())
                                  {
                                      self->saveFileAs();
                                      return;
                                  }
                                  self->saveFile();
                                  if (self->changed)
                                      return;
                              }
                              if (continuation)
                                  continuation();
                          });
}

void ProjectsController::newFile()
{
    confirmUnsaved(
        [weak = Weak(this)]
        {
            if (auto* self = weak.get())
                if (self->projectScenes != nullptr)
                    self->projectScenes->resetToDefaultProject();
        });
}

void ProjectsController::openFileDialog()
{
    confirmUnsaved(
        [weak = Weak(this)]
        {
            auto* self = weak.get();
            if (self == nullptr || !self->mayOpenFileDialog())
                return;
            const auto folder = self->file.getParentDirectory();
            const auto start =
                self->file != juce::File() && folder.isDirectory() ? folder : documentsFolder();
            self->replaceChooser(std::make_unique<juce::FileChooser>(Lang::tr("Open Tessaro Nomi file"),
                                                                     start, ProjectFile::wildcard))
                .launchAsync(juce::FileBrowserComponent::openMode |
                                 juce::FileBrowserComponent::canSelectFiles,
                             [weak](const juce::FileChooser& fc)
                             {
                                 auto* me = weak.get();
                                 const auto chosen = fc.getResult();
                                 if (me != nullptr && chosen.existsAsFile())
                                     me->loadProject(chosen);
                             });
            typeIntoFileBox();
        });
}

void ProjectsController::openRecent(int index)
{
    const auto chosen = recent.getFile(index);
    confirmUnsaved(
        [weak = Weak(this), chosen]
        {
            if (auto* self = weak.get())
                self->loadProject(chosen);
        });
}

juce::PopupMenu ProjectsController::fileMenu(juce::PopupMenu sceneMenu) const
{
    juce::PopupMenu menu;
    auto addCommand = [&menu](int id, const char* text, const char* shortcut)
    { MenuCommand::add(menu, id, text, shortcut); };
    addCommand(fileMenuNew, "New", "Cmd+N");
    addCommand(fileMenuOpen, "Open", "Cmd+O");
    // A file that is gone keeps its place in the list, so the ids of the others stay the same.
    juce::PopupMenu recentMenu;
    for (int i = 0; i < recent.getNumFiles(); ++i)
        if (recent.getFile(i).existsAsFile())
            recentMenu.addItem(fileMenuRecentBase + i, recent.getFile(i).getFileName());
    // Enabled even when every listed file is gone: the framework would grey out an empty submenu.
    juce::PopupMenu::Item recentItem(Lang::tr("Open Recent"));
    recentItem.subMenu = std::make_unique<juce::PopupMenu>(std::move(recentMenu));
    recentItem.isEnabled = recent.getNumFiles() > 0;
    menu.addItem(std::move(recentItem));
    menu.addSeparator();
    addCommand(fileMenuSave, "Save", "Cmd+S");
    addCommand(fileMenuSaveAs, "Save As", "Shift+Cmd+S");
    menu.addSeparator();
    menu.addSubMenu(Lang::tr("Scene"), std::move(sceneMenu));
    menu.addSeparator();
    addCommand(fileMenuQuit, "Quit", "Cmd+Q");
    return menu;
}

bool ProjectsController::runFileMenuItem(int id)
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
    else if (id >= fileMenuRecentBase && id < fileMenuRecentBase + recent.getMaxNumberOfItems())
        openRecent(id - fileMenuRecentBase);
    else
        return false;
    return true;
}

void ProjectsController::handleFileMenuResult(int id)
{
    if (!runFileMenuItem(id) && id != 0 && projectScenes != nullptr)
        projectScenes->handleSceneMenuResult(id);
}

void ProjectsController::showFileMenu()
{
    // A menu still open when the controller goes carries nothing out.
    MenuCommand::showUnder(
        fileMenu(projectScenes != nullptr ? projectScenes->showSceneMenu({}) : juce::PopupMenu()), fileButton,
        [weak = Weak(this)](int id)
        {
            if (auto* self = weak.get())
                self->handleFileMenuResult(id);
        });
}

bool ProjectsController::runFileCommand(const juce::String& commandId)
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
    else
        return false;
    return true;
}

void ProjectsController::saveFile()
{
    if (file == juce::File())
    {
        saveFileAs();
        return;
    }
    if (saveProject(file))
    {
        savedAsWritten();
        return;
    }
    warn(&windowContent, Lang::tr("Save Failed"),
         Lang::tr("Could not write \"") + ProjectFile::displayName(file) + "\".");
}

void ProjectsController::saveFileAs()
{
    if (!mayOpenFileDialog())
        return;
    const auto proposed = file != juce::File() ? file : documentsFolder().getChildFile("Untitled.vellnomi");
    // The chooser's own overwrite warning would see the name before the extension is added; the question
    // comes after it, for the file that is really written.
    replaceChooser(std::make_unique<juce::FileChooser>(Lang::tr("Save Tessaro Nomi file"), proposed,
                                                       ProjectFile::wildcard))
        .launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                     [weak = Weak(this)](const juce::FileChooser& fc)
                     {
                         auto* self = weak.get();
                         const auto chosen = fc.getResult();
                         if (self != nullptr && chosen != juce::File())
                             self->saveAsChosen(chosen);
                     });
}

void ProjectsController::savedAsWritten()
{
    // A locked scene is never overwritten, so the live mixer that differs from it was not written: the
    // project stays unsaved (the quit question still asks) and the user hears how to keep it.
    const auto locked = lockedSceneWithLiveChanges();
    setChanged(locked.isNotEmpty());
    if (locked.isEmpty())
        return;
    DialogUtil::showAsync(
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::WarningIcon)
            .withTitle(Lang::tr("Locked Scene Not Stored"))
            .withMessage(Lang::tr("The project was saved, but the changes to the locked scene \"") + locked +
                         Lang::tr("\" were not stored: a locked scene keeps what it holds.\nTo keep them, "
                                  "unlock the scene (the padlock in the scene list) and save again, or store "
                                  "them as a new scene."))
            .withButton("OK")
            .withAssociatedComponent(&windowContent),
        nullptr);
}

void ProjectsController::saveAsChosen(juce::File chosen)
{
    const auto target = chosen.hasFileExtension("vellnomi") ? chosen : chosen.withFileExtension("vellnomi");
    auto write = [weak = Weak(this), target]
    {
        auto* self = weak.get();
        if (self == nullptr)
            return;
        if (!self->saveProject(target))
        {
            warn(&self->windowContent, Lang::tr("Save Failed"),
                 Lang::tr("Could not write \"") + ProjectFile::displayName(target) + "\".");
            return;
        }
        self->file = target;
        self->addRecentFile(target);
        self->savedAsWritten();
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
                              .withAssociatedComponent(&windowContent),
                          [write](int answer)
                          {
                              if (answer == 1)
                                  write();
                          });
}

void ProjectsController::updateTitle()
{
    auto& owner = windowContent;
    // Every tick of the main window asks: the text is made again only when what it is made of changed.
    const bool same = file == titledFile && changed == titledChanged && Lang::uiLanguage == titledLanguage;
    // Nor is the window looked for again while the component sits where it sat when it was titled: a
    // search up its parents asks each one's type.
    if (same && titledWindow != nullptr && owner.getParentComponent() == titledParent &&
        owner.getTopLevelComponent() == titledTop)
        return;
    auto* window = owner.findParentComponentOfClass<juce::DocumentWindow>();
    if (same && window == titledWindow)
        return;
    titledFile = file;
    titledChanged = changed;
    titledLanguage = Lang::uiLanguage;
    const auto name = file != juce::File() ? file.getFileNameWithoutExtension() : Lang::tr("Untitled");
    auto title = Lang::tr("Tessaro Nomi - ") + name;
    if (changed)
        title << " *";
    if (title == lastTitle && titledWindow == window)
        return;
    lastTitle = title;
    // The window counts as titled only once it carries the text: the window's component is made before
    // it is put into its window.
    titledWindow = owner.findParentComponentOfClass<juce::DocumentWindow>();
    titledParent = owner.getParentComponent();
    titledTop = owner.getTopLevelComponent();
    for (auto* parent = owner.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (dynamic_cast<juce::DocumentWindow*>(parent) != nullptr)
            parent->setName(title);
}

void ProjectsController::requestQuit()
{
    quitAfterQuestion(false);
}

void ProjectsController::requestRestart()
{
    quitAfterQuestion(true);
}

void ProjectsController::prepareToEnd(std::function<void()> then)
{
    if (deviceState != nullptr)
        deviceState->saveAudioDeviceState();
    confirmUnsaved(std::move(then));
}

void ProjectsController::quitAfterQuestion(bool restart)
{
    if (guard.blockUnderControl())
        return;
    prepareToEnd(
        [weak = Weak(this), restart]
        {
            if (auto* self = weak.get())
                self->programQuit.quitProgram(restart);
        });
}
