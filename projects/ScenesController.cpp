/*
 * Holds the project's scene list and moves mixer states between that list, the live mixer and the
 * project file. Storing copies the live mixer into a scene, recalling puts a scene's state on the
 * mixer, and saving stores the active scene first. Dialogs answer later, when the list may look
 * different, so they remember a scene by its id and look up its index again. Indices hold only
 * until the next change of the list, and the active index is moved along whenever scenes are
 * inserted, deleted or reordered.
 */
#include "projects/ScenesController.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerUndoSteps.h"
#include "projects/MixerStates.h"
#include "projects/ProjectsController.h"
#include "strip/PresetComboBox.h"

namespace
{
using Weak = juce::WeakReference<ScenesController>;

constexpr int savedFeedbackMs = 1000;

/** A scene state as text without what says which devices it ran on, and without a pad kit that a scene
    of an earlier version carried: what the user set on the mixer. */
juce::String mixerSettingsText(const juce::var& state)
{
    auto* object = state.getDynamicObject();
    if (object == nullptr)
        return juce::JSON::toString(state, true);
    // The kept properties go into a new object, so the scene's own state loses nothing.
    auto* settings = new juce::DynamicObject();
    for (const auto& entry : object->getProperties())
        if (entry.name != juce::Identifier("audioDevice") && entry.name != juce::Identifier("hardware") &&
            entry.name != juce::Identifier("samplePads"))
            settings->setProperty(entry.name, entry.value);
    return juce::JSON::toString(juce::var(settings), true);
}
} // namespace

ScenesController::ScenesController(ProjectsController& projectFile, RemoteGuard& remoteGuard,
                                   Controls sceneControls, Mixer liveMixer, juce::Component& windowComponent)
    : project(projectFile), guard(remoteGuard), controls(sceneControls), mixer(liveMixer),
      dialogOwner(windowComponent)
{
    project.useScenes(this);
}

ScenesController::~ScenesController()
{
    // The project was given this object's address in the constructor, so it is taken back before
    // the object goes.
    project.useScenes(nullptr);
    // The box holds its listeners by plain pointer, so this one is removed while it still exists.
    if (menuOpener != nullptr)
        controls.box.removeMouseListener(menuOpener.get());
}

// Replaces the whole list. The active index is forced into range: with 3 scenes, 7 becomes 2, and
// with an empty list it is 0, which then points at no scene, so users of the index check the list
// too.
void ScenesController::setScenes(std::vector<ProjectScene> newScenes, int active)
{
    scenes.clear();
    // Fresh ids for all scenes mean that a dialog still open from the former list finds no scene
    // by its old id and does nothing.
    for (auto& scene : newScenes)
        scenes.push_back(std::move(withNewId(scene)));
    activeScene = juce::jlimit(0, juce::jmax(0, (int) scenes.size() - 1), active);
    refreshSceneBox();
}

// The single scene records the mixer as it is now, so whoever wants other settings in it applies
// them before this call.
void ScenesController::buildUntitledProject()
{
    scenes.clear();
    ProjectScene first{Lang::tr("Init Scene"), mixer.states.getMixerState(true), false};
    scenes.push_back(withNewId(first));
    activeScene = 0;
    project.becomeUntitled();
}

void ScenesController::resetToDefaultProject()
{
    // Only the channels and the kit start afresh: the devices, the tempo and the rest of the live mixer
    // stay as they are, and the new scene records them.
    mixer.states.applyMixerState(NewSceneState::baseState({}, false, mixer.model.defaultMasterOut()));
    mixer.states.resetPadKit();
    // Comes last, because the first scene is read from the live mixer.
    buildUntitledProject();
}

// Saving also stores: the live mixer goes into the active scene before the list is written out. A
// locked active scene is left alone and is written with its old state.
juce::var ScenesController::projectToSave(const juce::var& padKit)
{
    storeActiveScene();
    return ProjectFile::toVar(scenes, activeScene, padKit);
}

// Tells which locked scene the live mixer has moved away from, since storeActiveScene skips locked
// scenes and those changes would not reach the project. The result is empty when the active scene
// is unlocked or when the settings match.
juce::String ScenesController::lockedSceneWithLiveChanges()
{
    if (activeScene < 0 || activeScene >= (int) scenes.size() || !scenes[(size_t) activeScene].locked)
        return {};
    const auto& scene = scenes[(size_t) activeScene];
    if (mixerSettingsText(mixer.states.getMixerState(true)) == mixerSettingsText(scene.state))
        return {};
    return scene.name;
}

// Tries the mixer first and takes the list last, so contents that throw leave the old scenes in
// place and the earlier mixer state is applied again. The active index of the contents is used
// unchecked here, so it must already point into their scenes.
bool ScenesController::takeProjectContents(ProjectFile::Contents& contents)
{
    const auto previous = mixer.states.getMixerState(true);
    try
    {
        mixer.states.applyMixerState(contents.scenes[(size_t) contents.activeScene].state);
        if (contents.samplePads.isObject())
            mixer.states.takePadKit(contents.samplePads);
    }
    catch (const std::exception&)
    {
        mixer.states.applyMixerState(previous);
        return false;
    }
    // The scenes are moved out, so the caller's contents no longer hold them after a success.
    setScenes(std::move(contents.scenes), contents.activeScene);
    return true;
}

// Gives -1 for a scene deleted meanwhile. The store, rename and delete methods refuse that index,
// so callers can pass the result straight on.
int ScenesController::indexOfScene(juce::uint32 id) const noexcept
{
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].id == id)
            return (int) i;
    return -1;
}

// Compares exactly, including case. Of several scenes with one name the first in the list is
// found.
int ScenesController::findScene(const juce::String& name) const
{
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == name)
            return (int) i;
    return -1;
}

// Changes the scene passed in and returns the same object, so the call can stand inside an
// insertion.
ProjectScene& ScenesController::withNewId(ProjectScene& scene) noexcept
{
    scene.id = ++lastSceneId;
    return scene;
}

void ScenesController::recordLiveMixer()
{
    const auto live = mixer.states.getMixerState(false);
    mixer.undo.recordMixerState(live, juce::JSON::toString(live, true));
}

void ScenesController::noteChanged()
{
    project.setChanged(true);
}

// Returns at once; the answer runs later, and only for the action button with a name that is not
// blank. " Verse " arrives as "Verse". The controller is handed to the answer, so the answer need
// not hold a pointer to it.
void ScenesController::askForName(const juce::String& title, const juce::String& initial,
                                  const juce::String& action,
                                  std::function<void(ScenesController&, const juce::String&)> answer,
                                  const juce::String& message)
{
    auto* window = new juce::AlertWindow(title, message, juce::MessageBoxIconType::NoIcon, &dialogOwner);
    window->addTextEditor("name", initial, "Name:");
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(action, 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*window);
    // The last argument has JUCE delete the window after the callback has run, so the callback can
    // still read the text editor through the plain pointer.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [weak = Weak(this), window, answer](int result)
                                {
                                    const auto text = window->getTextEditorContents("name").trim();
                                    auto* self = weak.get();
                                    if (self != nullptr && result == 1 && text.isNotEmpty())
                                        answer(*self, text);
                                }),
                            true);
    // The alert would give the keys to its first button, where a typed name is lost and Return cancels.
    DialogUtil::focusNameField(*window, "name");
}

// Stores the live mixer, makes that scene the active one and saves the project. An index of -1
// from a failed id lookup ends here quietly, while a locked scene is answered with a message.
void ScenesController::storeSceneAt(int index)
{
    if (index < 0 || index >= (int) scenes.size())
        return;
    if (scenes[(size_t) index].locked)
    {
        DialogUtil::showAsync(
            juce::MessageBoxOptions()
                .withIconType(juce::MessageBoxIconType::InfoIcon)
                .withTitle(Lang::tr("Scene locked"))
                .withMessage(
                    Lang::tr("This scene is locked. Unlock it first (the padlock in the scene list)."))
                .withButton("OK")
                .withAssociatedComponent(&dialogOwner),
            nullptr);
        return;
    }
    scenes[(size_t) index].state = mixer.states.getMixerState(true);
    // Set before the save, since projectToSave writes the live mixer into the active scene: with
    // the old index, the scene that was active before would be overwritten.
    activeScene = index;
    project.noteChanged();
    refreshSceneBox();
    project.updateTitle();
    project.saveFile();
    controls.store.setButtonText(Lang::tr("Saved"));
    delayedCalls.after(savedFeedbackMs, [this] { controls.store.setButtonText(Lang::tr("Store")); });
}

void ScenesController::showStoreSceneDialog()
{
    const auto initial = scenes.empty() ? juce::String("Scene 1") : scenes[(size_t) activeScene].name;
    // A locked scene on display is said at once: the mixer can only go into a scene of a new name.
    const auto message =
        isSceneLocked(activeScene)
            ? Lang::tr("The scene \"") + initial +
                  Lang::tr("\" is locked: type a new name to store the mixer as a new scene.") + "\n" +
                  Lang::tr("Scene name:")
            : Lang::tr("Scene name:");
    askForName(
        Lang::tr("Store Scene"), initial, Lang::tr("Store"),
        [](ScenesController& self, const juce::String& name) { self.confirmAndStoreScene(name); }, message);
}

// A new name adds a scene, a locked one leads to the message in storeSceneAt, and an unlocked one
// is replaced only after a question.
void ScenesController::confirmAndStoreScene(const juce::String& name)
{
    const int found = findScene(name);
    if (found < 0)
    {
        // The mixer being stored is an undo step of its own.
        mixer.undo.noteMixerChange();
        // Added with an empty state and unlocked, so that storeSceneAt accepts it and fills it. In
        // a list of 3 scenes it gets index 3.
        ProjectScene added{name, {}, false};
        scenes.push_back(withNewId(added));
        storeSceneAt((int) scenes.size() - 1);
        return;
    }
    // No question whose answer can only be refused: a locked scene says so instead.
    if (scenes[(size_t) found].locked)
    {
        storeSceneAt(found);
        return;
    }
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Replace Scene"))
                              .withMessage(Lang::tr("A scene named \"") + name +
                                           Lang::tr("\" already exists.\nDo you want to replace it?"))
                              .withButton(Lang::tr("Replace"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(&dialogOwner),
                          [weak = Weak(this), id = scenes[(size_t) found].id](int answer)
                          {
                              // The list may have changed while the question was open: the scene is
                              // found again by its id.
                              if (auto* self = weak.get(); self != nullptr && answer == 1)
                                  self->storeSceneAt(self->indexOfScene(id));
                          });
}

// Unlike storeSceneAt, this says nothing about a locked scene and does not save the file, so it
// suits keys and the save itself.
void ScenesController::storeActiveScene()
{
    if (scenes.empty() || activeScene < 0 || activeScene >= (int) scenes.size() ||
        scenes[(size_t) activeScene].locked)
        return;
    scenes[(size_t) activeScene].state = mixer.states.getMixerState(true);
    noteChanged();
}

// Returns whether the id was a scene command, not whether anything moved. On the last of 3 scenes
// "scene.next" asks for index 3, which recallScene ignores, and the result is still true.
bool ScenesController::runSceneCommand(const juce::String& commandId)
{
    if (commandId == "scene.next")
        recallScene(activeScene + 1);
    else if (commandId == "scene.prev")
    {
        if (activeScene > 0)
            recallScene(activeScene - 1);
    }
    else if (commandId == "scene.store")
        storeActiveScene();
    else
        return false;
    return true;
}

void ScenesController::recallScene(int index)
{
    if (index < 0 || index >= (int) scenes.size())
        return;
    // A recall stores nothing: the project holds no change of its own from it, only the live mixer's
    // change before it, which becomes an undo step (and marks the project when there was one).
    mixer.undo.noteMixerChange();
    activeScene = index;
    mixer.states.recallMixerState(scenes[(size_t) index].state);
    // The recalled mixer is the newest step, so Undo goes back to the mixer before the recall.
    recordLiveMixer();
    project.updateTitle();
    refreshSceneBox();
    if (auto* handler = dialogOwner.getAccessibilityHandler())
        handler->postAnnouncement("Scene " + scenes[(size_t) index].name,
                                  juce::AccessibilityHandler::AnnouncementPriority::medium);
}

// Copies the scene as last stored, its lock included, not the live mixer. With scene 1 active the
// copy lands at index 2 and becomes active, and the mixer is left untouched.
void ScenesController::duplicateScene()
{
    if (scenes.empty())
        return;
    auto copy = scenes[(size_t) activeScene];
    copy.name << " copy";
    // The copy still bears the original's id, and without a new one a lookup by id would find
    // whichever of the two comes first.
    scenes.insert(scenes.begin() + activeScene + 1, withNewId(copy));
    ++activeScene;
    noteChanged();
    refreshSceneBox();
}

// A negative index means the active scene. The id is kept rather than the index, because the scene
// may be moved or deleted while the dialog is open.
void ScenesController::showRenameSceneDialog(int index)
{
    if (index < 0)
        index = activeScene;
    if (index >= (int) scenes.size() || scenes[(size_t) index].locked)
        return;
    askForName(
        Lang::tr("Rename Scene"), scenes[(size_t) index].name, Lang::tr("Rename"),
        [id = scenes[(size_t) index].id](ScenesController& self, const juce::String& name)
        { self.renameScene(self.indexOfScene(id), name); },
        Lang::tr("Scene name:"));
}

// The name is not compared with those of other scenes, so names may repeat; ids tell such scenes
// apart.
bool ScenesController::renameScene(int index, const juce::String& newName)
{
    const auto name = newName.trim();
    if (name.isEmpty() || index < 0 || index >= (int) scenes.size())
        return false;
    scenes[(size_t) index].name = name;
    noteChanged();
    refreshSceneBox();
    return true;
}

// The last remaining scene is never offered for deletion, so the list does not become empty this
// way.
void ScenesController::confirmDeleteScene(int index)
{
    if (scenes.size() < 2 || index < 0 || index >= (int) scenes.size() || scenes[(size_t) index].locked)
        return;
    const auto name = scenes[(size_t) index].name;
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Delete Scene"))
                              .withMessage(Lang::tr("Delete scene \"") + name + "\"?")
                              .withButton(Lang::tr("Delete"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(&dialogOwner),
                          [weak = Weak(this), id = scenes[(size_t) index].id, name](int answer)
                          {
                              if (auto* self = weak.get(); self != nullptr && answer == 1)
                                  self->deleteScene(self->indexOfScene(id), name);
                          });
}

// Checks everything again, because the question may have stood open for a while. A scene that was
// renamed or locked in the meantime is kept.
bool ScenesController::deleteScene(int index, const juce::String& expectedName)
{
    if (scenes.size() < 2 || index < 0 || index >= (int) scenes.size() ||
        scenes[(size_t) index].name != expectedName || scenes[(size_t) index].locked)
        return false;
    const bool wasActive = index == activeScene;
    scenes.erase(scenes.begin() + index);
    // With scene 3 active, deleting scene 1 makes the active index 2, still the same scene.
    // Deleting the active last scene of 3 leaves index 2 out of range, and the limit below brings
    // it to 1.
    if (index < activeScene)
        --activeScene;
    activeScene = juce::jlimit(0, (int) scenes.size() - 1, activeScene);
    project.noteChanged();
    if (wasActive)
    {
        // The scene that took its place comes onto the mixer.
        const int next = activeScene;
        // No scene counts as active until recallScene sets the index. The live mixer still holds
        // the deleted scene's settings, and a store in between would otherwise put them into the
        // scene that moved up.
        activeScene = -1;
        recallScene(next);
        // The title and the box were already refreshed by recallScene.
        return true;
    }
    project.updateTitle();
    refreshSceneBox();
    return true;
}

// The target is the scene's index in the finished list: moving 0 to 2 turns A B C D into B C A D.
void ScenesController::moveScene(int from, int to)
{
    const int count = (int) scenes.size();
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    auto entry = scenes[(size_t) from];
    scenes.erase(scenes.begin() + from);
    scenes.insert(scenes.begin() + to, entry);
    // The active index follows its scene. Moving 0 to 2 shifts an active 1 down to 0, and moving 3
    // to 1 shifts an active 1 up to 2; scenes outside the moved range keep their index.
    if (from == activeScene)
        activeScene = to;
    else if (from < activeScene && activeScene <= to)
        --activeScene;
    else if (to <= activeScene && activeScene < from)
        ++activeScene;
    noteChanged();
    refreshSceneBox();
}

// A lock stops storing, deleting and the rename dialog; the scene can still be recalled and moved.
void ScenesController::toggleSceneLock(int index)
{
    if (index < 0 || index >= (int) scenes.size())
        return;
    scenes[(size_t) index].locked = !scenes[(size_t) index].locked;
    noteChanged();
}

// An index outside the list counts as unlocked, so the overload by name can pass on the -1 of an
// unknown name.
bool ScenesController::isSceneLocked(int index) const
{
    return index >= 0 && index < (int) scenes.size() && scenes[(size_t) index].locked;
}

void ScenesController::toggleSceneLock(const juce::String& name)
{
    if (const int index = findScene(name); index >= 0)
        toggleSceneLock(index);
}

bool ScenesController::isSceneLocked(const juce::String& name) const
{
    return isSceneLocked(findScene(name));
}
