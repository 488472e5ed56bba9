#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DelayedCalls.h"
#include "engine/HardwareSetup.h"
#include "engine/VellCables.h"
#include "projects/NewSceneRecords.h"
#include "projects/NewSceneState.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectScene.h"
#include "projects/ProjectScenes.h"
#include "projects/SceneList.h"
#include "projects/SceneRecall.h"

#include <functional>
#include <memory>
#include <vector>

class ChannelImports;
class HardwareFacts;
class MixerModel;
class MixerStates;
class MixerUndoSteps;
class PresetComboBox;
class ProjectsController;
class RemoteGuard;

/** The project's scenes: the list, the active scene and the scenes' run-time ids; store, recall,
    duplicate, rename, delete, move and lock; the scene selector's contents and hooks, the buttons beside
    it and the scene menu; the scene templates, the New Scene command and the import of scenes from
    another project file. The live mixer is taken and put back as scene states through the mixer-state,
    undo and hardware interfaces it is given (`Mixer`); the window is only what its dialogs belong to.
    The project's file (its unsaved state, the title, Save) is the projects controller's, which the
    controller gives itself to (`ProjectScenes`) for as long as it lives.
    Thread: message */
class ScenesController : public SceneRecall, public SceneList, public ProjectScenes
{
public:
    /** The live mixer the scenes are taken from and put on, and what they build on; each outlives the
        controller. */
    struct Mixer
    {
        /** The live mixer's channels, whose outputs follow a template's devices, with its default
            Master output. */
        MixerModel& model;
        /** The live mixer as scene states, the scene fade, a new scene's devices and the pad kit. */
        MixerStates& states;
        /** The undo steps a store, a recall or a new scene records. */
        MixerUndoSteps& undo;
        /** The devices the live mixer uses now, those that can be had, and the open device. */
        HardwareFacts& hardware;
        /** The import of channels from another scene, which the scene box and menu offer. */
        ChannelImports& imports;
    };

    /** The window's scene controls, which the controller fills and wires. */
    struct Controls
    {
        juce::TextButton& previous;
        juce::TextButton& next;
        PresetComboBox& box;
        juce::TextButton& store;
        juce::TextButton& add;
    };

    // Menu ids: the scene items and the import items have ranges of their own far above the commands,
    // so no number of scenes reaches another command's id.
    static constexpr int sceneMenuNew = 1, sceneMenuDuplicate = 2, sceneMenuDelete = 3, sceneMenuRename = 4,
                         sceneMenuTemplate = 5, sceneMenuImport = 6;
    static constexpr int sceneItemBase = 0x10000000, importItemBase = 0x20000000, sceneItemRange = 0x10000000;
    /** The selector's first item, which opens the import of channels from another scene. */
    static constexpr int importOtherSceneId = 9001;

    /** The window is what the dialogs and questions belong to and what announces a recalled scene. */
    ScenesController(ProjectsController& project, RemoteGuard& guard, Controls controls, Mixer mixer,
                     juce::Component& window);
    ~ScenesController() override;

    // The list --------------------------------------------------------------------------------------------
    const std::vector<ProjectScene>& getScenes() const noexcept override { return scenes; }
    int getActiveScene() const noexcept override { return activeScene; }
    int sceneCount() const noexcept override { return (int) scenes.size(); }
    /** Replaces the scenes (each given a fresh id) and the active index, and shows them in the box. */
    void setScenes(std::vector<ProjectScene> newScenes, int active);
    /** The untitled project of one scene, "Init Scene", of the live mixer: no file, nothing unsaved, a
        fresh history and the box filled again. */
    void buildUntitledProject();
    /** New: the live mixer's channels become the fresh mixer's (Audio 1-4, one instrument, one Aux, one
        group and the Master, routed as new), the pad kit its defaults, and the project the untitled one;
        the devices and the mixer's other settings stay. */
    void resetToDefaultProject() override;
    /** The project as its file stores it, with that pad kit: the active scene first taken from the live
        mixer unless it is locked. */
    juce::var projectToSave(const juce::var& padKit) override;
    /** The name of the active scene when it is locked and the live mixer no longer matches what it
        stores (its devices aside, which a recall may have found missing); empty otherwise. */
    juce::String lockedSceneWithLiveChanges() override;
    /** Puts the active scene and the kit of what a file held on the mixer and makes its scenes the
        project's; false, with the mixer as it was and the scenes kept, when the mixer refuses them. */
    bool takeProjectContents(ProjectFile::Contents& contents) override;
    /** The position of the scene with that run-time id, -1 when it is gone. */
    int indexOfScene(juce::uint32 id) const noexcept;
    /** Index of the first scene of that exact name; -1 when there is none. */
    int findScene(const juce::String& name) const;

    // The operations ----------------------------------------------------------------------------------------
    /** Stores the live mixer into that scene, makes it active and saves the project's file; a locked
        scene is refused with a message. */
    void storeSceneAt(int index);
    void showStoreSceneDialog();
    /** Into the scene of that name after the Replace question, else into a new scene at the end. */
    void confirmAndStoreScene(const juce::String& name);
    /** The quick store: no dialog, no file written, nothing when the active scene is locked. */
    void storeActiveScene();
    void recallScene(int index) override;
    /** The scene key commands: "scene.next" and "scene.prev" recall the neighbour of the active scene
        (nothing before the first), "scene.store" stores the active one; false for any other id. */
    bool runSceneCommand(const juce::String& commandId) override;
    void duplicateScene();
    /** The name dialog for that scene (negative: the active one); nothing for a locked scene. */
    void showRenameSceneDialog(int index);
    /** Renames without a dialog (the dialog's answer); false when the scene may not be renamed. */
    bool renameScene(int index, const juce::String& newName);
    void confirmDeleteScene(int index);
    /** Deletes without a question (the question's answer); false when the scene may not go. */
    bool deleteScene(int index, const juce::String& expectedName);
    void moveScene(int from, int to);
    void toggleSceneLock(int index);
    bool isSceneLocked(int index) const;
    /** The first scene of that name; none has it: nothing, and not locked. */
    void toggleSceneLock(const juce::String& name);
    bool isSceneLocked(const juce::String& name) const;

    // The scene box and the scene menu (ScenesControllerMenu.cpp) -------------------------------------------
    /** Titles and wires the previous, next, Store and New buttons and the scene box's hooks; once. */
    void installControls();
    /** Refills the selector and the previous/next buttons from the list. */
    void refreshSceneBox() override;
    /** Per-scene actions need a second scene, and never apply to the import item. */
    bool sceneActionsAllowed(const juce::String& text) const;
    juce::PopupMenu showSceneMenu(juce::PopupMenu menu) override;
    void handleSceneMenuResult(int id) override;

    // Scenes from elsewhere: the New Scene wizard, templates and other project files
    // (ScenesControllerImport.cpp) ------------------------------------------------------------------------
    /** Makes a pending mixer change an undo step and opens the New Scene wizard over the window. */
    void newScene();
    /** What the wizard may offer now: names, devices, ports, rates, templates and the defaults. */
    NewSceneInfo newSceneInfo();
    /** Builds the requested scene and inserts it; only a switch to it changes the live mixer. */
    void createSceneFromRequest(const NewSceneRequest& request);
    /** The requested scene's state, built from the sources the scenes gave and the live mixer's; with a
        switch the live mixer becomes it inside the scene fade (the device first, and without the pads
        kept the pads reset), else the live mixer stays. */
    juce::var buildNewSceneState(const NewSceneRequest& request, NewSceneState::Sources sources);
    /** The live mixer's channels replaced by the base mixer: a single Master for a negative `which`,
        else the fresh mixer. */
    void resetToBaseMixer(int which);
    /** The name dialog, then the Replace Template question when a template has that name. */
    void saveSceneAsTemplate();
    void confirmAndWriteSceneTemplate(const juce::String& name);
    /** Writes the live mixer as a template; a failure says so and answers false. */
    bool writeSceneTemplate(const juce::String& name);
    /** Builds the mixer from the first template of that name, keeping this computer's devices. */
    void applySceneTemplate(const juce::String& name);
    /** A template's channels are on the mixer: their hardware outputs move from the template's device
        layout to this computer's, devices matched by name; nothing when either has no devices or both
        have the same. */
    void followTemplateHardware(const HardwareSetup& layout);
    /** Asks, then deletes that one template file; `done` hears whether it was deleted. */
    void confirmDeleteSceneTemplate(const juce::File& file, std::function<void(bool deleted)> done);
    /** The file chooser, then the import dialog for the chosen project file. */
    void importScenes();
    /** The scenes of that file in the import dialog; says so when it has none. */
    void importScenesFrom(const juce::File& file);
    void showImportScenesDialog(const juce::File& file, std::vector<ProjectScene> candidates);
    /** Puts the scenes, under free names and unlocked, at that position of the list (0 the top) and
        sums up what came in; the mixer does not change. */
    void insertImportedScenes(std::vector<ProjectScene> chosen, int position);

private:
    /** What the New Scene wizard is offered of the devices, ports, rates and the Master output. */
    void fillNewSceneHardware(NewSceneInfo& info);
    /** Gives the scene a run-time id of its own. */
    ProjectScene& withNewId(ProjectScene& scene) noexcept;
    /** The live mixer is the newest undo step. */
    void recordLiveMixer();
    /** The project holds changes; the title says so. */
    void noteChanged();
    void installBoxHooks();
    /** The name dialog: one "name" field, Cancel (0, Escape) and the action (1, Return); the answer
        comes trimmed and never empty. */
    void askForName(const juce::String& title, const juce::String& initial, const juce::String& action,
                    std::function<void(ScenesController&, const juce::String&)> answer,
                    const juce::String& message);

    ProjectsController& project;
    RemoteGuard& guard;
    Controls controls;
    Mixer mixer;
    /** What the dialogs and questions belong to and what announces a recalled scene. */
    juce::Component& dialogOwner;
    std::vector<ProjectScene> scenes;
    int activeScene = 0;
    juce::uint32 lastSceneId = 0;
    /** Opens the scene menu on a right click on the scene selector. */
    std::unique_ptr<juce::MouseListener> menuOpener;
    /** The Store button's label going back; it goes with the controller. */
    DelayedCalls delayedCalls;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ScenesController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScenesController)
};
