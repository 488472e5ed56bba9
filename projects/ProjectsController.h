#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "mixer/MixerUndoController.h"
#include "projects/ProjectChanges.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectScenes.h"
#include "projects/ProgramEnd.h"
#include "app/ProgramQuit.h"
#include "app/WindowServices.h"

#include <functional>
#include <memory>

class SettingsFile;

class DeviceStateStore;
class MixerUndoSteps;
class RemoteGuard;
class SamplePads;

/** The open project's file: which file it is, whether it holds changes not yet written, the recent
    files, the window title, the File commands (New, Open, Open Recent, Save, Save As), the question
    about unsaved changes that guards them, the File menu, and the quit and restart requests. The
    scenes are handed over and taken in through the scenes controller (`ProjectScenes`), the device
    state kept before a quit through the hardware (`DeviceStateStore`); a mixer change recorded or
    undone leaves the project changed (it hears the undo history as a listener). The program's quit and
    restart are the session's (`ProgramQuit`); the window's content, given at construction, is what the
    dialogs belong to and carries the title, and the toolbar's File button opens the File menu. The controls
   of its windows ask it before they open a file chooser
    (`WindowServices::FileDialogs`). Thread: message */
class ProjectsController : public ProjectChanges,
                           public ProjectCommands,
                           public ProgramEnd,
                           public MixerUndoController::Listener,
                           public WindowServices::FileDialogs
{
public:
    static constexpr int maxRecentFiles = 10;

    /** The start project is what the window opens at its start when no other is to be opened (none when
        empty or missing). A quit or a restart the user did not cancel ends the program through `quit`,
        which outlives the controller. The File button opens the File menu from here on, until the
        controller goes. */
    ProjectsController(RemoteGuard& guard, MixerUndoSteps& undo, const SamplePads& padKit, ProgramQuit& quit,
                       SettingsFile& settings, juce::Component& windowContent, juce::Button& fileButton,
                       juce::File startProject = {});
    ~ProjectsController() override;

    /** The scenes the file hands over and takes in; the scenes controller gives itself as it is made (it
        is made after the project it marks changed) and takes itself back as it goes. Null is none: a
        file then holds no scenes. */
    void useScenes(ProjectScenes* scenes) noexcept { projectScenes = scenes; }
    /** Where the device state is kept before a quit; once, as the hardware is made after the project it
        leaves unsaved. It outlives the controller. */
    void useDeviceState(DeviceStateStore& store) noexcept { deviceState = &store; }

    // The project's file and its state ----------------------------------------------------------------------
    juce::File currentFile() const { return file; }
    bool hasChanged() const noexcept { return changed; }
    /** Sets the unsaved state and brings the title up to date. */
    void setChanged(bool isChanged) override;
    /** Marks the project changed; the title follows at its next update. */
    void noteChanged() noexcept { changed = true; }
    /** A mixer change became an undo step: the project holds a change to save. */
    void mixerChangeRecorded() override { setChanged(true); }
    /** Undo or redo put a step on the mixer: the project holds a change to save, and the title and the
        scene box follow. */
    void undoStepApplied() override;
    /** The untitled project: no file, nothing unsaved, a fresh history; the scenes are already made. */
    void becomeUntitled();

    /** Writes the project; false (the old file kept) when it could not be written. */
    bool saveProject(const juce::File& target);
    /** Replaces the open project with the file's once its active scene is on the mixer; a file that is
        no project, or that fails to apply, leaves the open project, its file and its title. */
    void loadProject(const juce::File& source);
    /** At start: the first recent file, else the default project; a file the last start never finished
        opening, or one that does not open, leaves the recent list with a message. */
    void openStartProject();

    // The File commands -------------------------------------------------------------------------------------
    void newFile();
    void openFileDialog();
    void saveFile();
    void saveFileAs();
    /** The chosen Save As target: gets the project extension, then asks before replacing a file. */
    void saveAsChosen(juce::File chosen);
    /** Runs the continuation now, or after the unsaved-changes question unless it was cancelled. */
    void confirmUnsaved(std::function<void()> continuation);
    /** Opens entry i of the recent files after the unsaved-changes question. */
    void openRecent(int index);
    /** Quit and restart: refused under remote control, else the device state is kept and unsaved
        changes are offered for saving first. */
    void requestQuit();
    void requestRestart() override;
    /** Keeps the device state and offers unsaved changes for saving, then runs `then` unless the user
        cancelled. */
    void prepareToEnd(std::function<void()> then) override;

    // The File menu and the file key commands ---------------------------------------------------------------
    static constexpr int fileMenuNew = 201, fileMenuOpen = 202, fileMenuSave = 203, fileMenuSaveAs = 204,
                         fileMenuQuit = 209, fileMenuRecentBase = 1000;
    /** New, Open, Open Recent, Save, Save As, the scene menu handed in as "Scene", and Quit. */
    juce::PopupMenu fileMenu(juce::PopupMenu sceneMenu) const;
    /** Carries out a File menu item of the project's own; false for any other id (the scene menu's). */
    bool runFileMenuItem(int id);
    /** Carries out a File menu item: the project's own, else the scene menu's; 0 (dismissed) is none. */
    void handleFileMenuResult(int id);
    /** Opens the File menu, with the frame's scene menu, under the File button. */
    void showFileMenu();
    /** "file.new", "file.open", "file.save", "file.saveAs" and "file.quit"; false for any other id. */
    bool runFileCommand(const juce::String& commandId);
    /** The file commands, then the scenes' and undo and redo; false for any other id. */
    bool runProjectCommand(const juce::String& commandId) override;

    // The recent files --------------------------------------------------------------------------------------
    /** Reads the list from the setting "recentFiles". */
    void restoreRecentFiles();
    void addRecentFile(const juce::File& recent);
    const juce::RecentlyOpenedFilesList& recentFiles() const noexcept { return recent; }

    // The window title --------------------------------------------------------------------------------------
    /** Gives every enclosing document window the project's title when it changed. */
    void updateTitle();
    juce::String titleText() const { return lastTitle; }

    // File dialogs ------------------------------------------------------------------------------------------
    /** A file dialog may open: not while a remote helper controls the program. */
    bool mayOpenFileDialog() override;
    /** The one chooser the project's dialogs share: a new one replaces the one shown before. */
    juce::FileChooser& replaceChooser(std::unique_ptr<juce::FileChooser> chooser);
    /** Where Open and Save As start when the project has no folder yet (the user's Documents). */
    static juce::File documentsFolder();

private:
    void quitAfterQuestion(bool restart);
    /** After a file was written: the project holds nothing unsaved, unless the locked scene on display
        kept its stored state against the live mixer, which the user is then told how to keep. */
    void savedAsWritten();
    void storeRecentFiles();
    /** Another project is open: the undo history starts afresh from the mixer as it now is and the
        scene box is filled again. */
    void projectReplaced();
    /** The locked scene on display that the live mixer no longer matches; empty without scenes. */
    juce::String lockedSceneWithLiveChanges();

    RemoteGuard& guard;
    /** The undo history, which records a mixer change the timer has not noticed yet before the unsaved
        question, so that it counts as unsaved. */
    MixerUndoSteps& undo;
    /** The kit a saved project holds beside its scenes. */
    const SamplePads& padKit;
    ProgramQuit& programQuit;
    SettingsFile& settings;
    juce::Component& windowContent;
    juce::Button& fileButton;
    ProjectScenes* projectScenes = nullptr;
    DeviceStateStore* deviceState = nullptr;
    const juce::File startProject;
    juce::File file;
    bool changed = false;
    juce::RecentlyOpenedFilesList recent;
    juce::String lastTitle;
    juce::Component::SafePointer<juce::DocumentWindow> titledWindow;
    /** Where the component sat when its window was titled. */
    juce::Component::SafePointer<juce::Component> titledParent, titledTop;
    // What the last title was made of, so a tick that finds them as they were makes no text.
    juce::File titledFile;
    bool titledChanged = false;
    int titledLanguage = -1;
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ProjectsController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProjectsController)
};
