// The scene selector's contents and hooks, the buttons beside it and the scene menu.
#include "projects/ScenesController.h"

#include "projects/ChannelImports.h"

#include "app/Lang.h"
#include "strip/PresetComboBox.h"

namespace
{
using Weak = juce::WeakReference<ScenesController>;

// The selector lists the import item untranslated, so the untranslated text is what to compare.
const char* const importSceneText = "Import from other scene";
} // namespace

// Connects the visible controls to the controller. Scene indices count from 0 and the box's scene
// ids from 1, so ids are index + 1 here and in refreshSceneBox.
void ScenesController::installControls()
{
    controls.previous.setTitle(Lang::tr("Previous scene"));
    controls.next.setTitle(Lang::tr("Next scene"));
    controls.box.setTitle(Lang::tr("Scene list"));
    controls.store.setTitle(Lang::tr("Store scene"));
    controls.add.setTitle(Lang::tr("New scene"));
    // The neighbour's index is worked out at click time. refreshSceneBox disables the previous
    // button at scene 0 and the next button at the last scene.
    controls.previous.onClick = [this] { recallScene(activeScene - 1); };
    controls.next.onClick = [this] { recallScene(activeScene + 1); };
    controls.store.onClick = [this] { showStoreSceneDialog(); };
    controls.add.onClick = [this] { newScene(); };
    controls.box.onChange = [this]
    {
        const int id = controls.box.getSelectedId();
        if (id == importOtherSceneId)
        {
            // The import item is a command, not a scene, so the box goes back to the active scene
            // at once. Doing this with a notification would run onChange again.
            controls.box.setSelectedId(activeScene + 1, juce::dontSendNotification);
            // Posted, so the box's change callback has returned before the chooser opens. The
            // controller may be deleted in between, hence the weak reference.
            juce::MessageManager::callAsync(
                [weak = Weak(this)]
                {
                    if (auto* self = weak.get())
                        self->mixer.imports.chooseSceneToImportFrom(*self);
                });
            return;
        }
        // Id 0 means nothing is selected, and choosing the active scene again must not recall it.
        // With activeScene 2, id 3 is ignored and id 1 recalls scene 0.
        if (id > 0 && id != activeScene + 1)
            recallScene(id - 1);
    };
    struct MenuOpener : juce::MouseListener
    {
        explicit MenuOpener(ScenesController& s) : scenes(s) {}
        void mouseDown(const juce::MouseEvent& e) override
        {
            if (!e.mods.isPopupMenu())
                return;
            // The menu answers later, when the controller may be gone. Id 0 means it was dismissed
            // without a choice.
            scenes.showSceneMenu({}).showMenuAsync(
                juce::PopupMenu::Options().withTargetComponent(&scenes.controls.box),
                [weak = Weak(&scenes)](int id)
                {
                    if (auto* self = weak.get(); self != nullptr && id != 0)
                        self->handleSceneMenuResult(id);
                });
        }
        ScenesController& scenes;
    };
    menuOpener = std::make_unique<MenuOpener>(*this);
    // The flag also brings in clicks on the box's child components, such as its text label, which
    // would otherwise not reach the listener.
    controls.box.addMouseListener(menuOpener.get(), true);
    installBoxHooks();
}

void ScenesController::installBoxHooks()
{
    auto& box = controls.box;
    box.isEditable = [this](const juce::String& text) { return sceneActionsAllowed(text); };
    box.isScene = [this](const juce::String& text) { return sceneActionsAllowed(text); };
    box.isLocked = [this](const juce::String& name) { return isSceneLocked(name); };
    box.onToggleLock = [this](const juce::String& name) { toggleSceneLock(name); };
    // Turns the picker's ids back into indices: a move from id 3 to id 1 moves scene 2 to place 0.
    box.onMove = [this](int fromId, int toId) { moveScene(fromId - 1, toId - 1); };
    // Posted, so the picker has closed before the dialog opens.
    box.onRename = [this](const juce::String& name)
    {
        juce::MessageManager::callAsync(
            [weak = Weak(this), name]
            {
                // The name is looked up again when the message runs, because the list may have
                // changed since the click. A name no longer found does nothing.
                if (auto* self = weak.get(); self != nullptr && self->findScene(name) >= 0)
                    self->showRenameSceneDialog(self->findScene(name));
            });
    };
    box.onDelete = [this](const juce::String& name)
    {
        juce::MessageManager::callAsync(
            [weak = Weak(this), name]
            {
                if (auto* self = weak.get(); self != nullptr && self->findScene(name) >= 0)
                    self->confirmDeleteScene(self->findScene(name));
            });
    };
}

// False for the import item, and for every text while just one scene exists, so a lone scene
// offers none of the actions that depend on this.
bool ScenesController::sceneActionsAllowed(const juce::String& text) const
{
    return scenes.size() >= 2 && text != importSceneText;
}

void ScenesController::refreshSceneBox()
{
    if (scenes.empty())
        return;
    // The list may have shrunk since the index was set: index 4 with three scenes left becomes 2.
    activeScene = juce::jlimit(0, (int) scenes.size() - 1, activeScene);
    auto& box = controls.box;
    box.clear(juce::dontSendNotification);
    box.addItem(importSceneText, importOtherSceneId);
    // Ids follow the place in scenes, not the row in the box. A nameless scene is skipped without
    // shifting the others: "A", "", "C" get ids 1 and 3.
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name.isNotEmpty())
            box.addItem(scenes[i].name, (int) i + 1);
    // Silent, since this shows a choice already made and must not recall the scene.
    box.setSelectedId(activeScene + 1, juce::dontSendNotification);
    box.setTooltip(scenes[(size_t) activeScene].name);
    controls.previous.setEnabled(activeScene > 0);
    controls.next.setEnabled(activeScene + 1 < (int) scenes.size());
}

// Appends to the menu passed in. Scene entries carry a base plus their index, which
// handleSceneMenuResult subtracts again.
juce::PopupMenu ScenesController::showSceneMenu(juce::PopupMenu menu)
{
    for (size_t i = 0; i < scenes.size(); ++i)
        menu.addItem(sceneItemBase + (int) i, juce::String((int) i + 1) + "  " + scenes[i].name, true,
                     (int) i == activeScene);
    menu.addSeparator();
    menu.addItem(sceneMenuNew, Lang::tr("New Scene"));
    menu.addItem(sceneMenuDuplicate, Lang::tr("Duplicate Scene"));
    menu.addItem(sceneMenuDelete, Lang::tr("Delete Scene"), scenes.size() >= 2);
    menu.addItem(sceneMenuRename, Lang::tr("Rename Scene"));
    menu.addSeparator();
    menu.addItem(sceneMenuImport, Lang::tr("Import Scene"));
    juce::PopupMenu others;
    // Leaves out the active scene, as it cannot be its own import source, but keeps the original
    // numbers: with scene 1 active of three, the entries read 1 and 3.
    for (size_t j = 0; j < scenes.size(); ++j)
        if ((int) j != activeScene)
            others.addItem(importItemBase + (int) j, juce::String((int) j + 1) + "  " + scenes[j].name);
    menu.addSubMenu(Lang::tr("Import from other scene"), others, scenes.size() >= 2);
    menu.addItem(sceneMenuTemplate, Lang::tr("Save as Template"));
    return menu;
}

// Fixed commands are compared first, then the two index ranges. An id of importItemBase + 2
// imports from scene 2, and an id outside them all does nothing.
void ScenesController::handleSceneMenuResult(int id)
{
    if (id == sceneMenuNew)
        newScene();
    else if (id == sceneMenuDuplicate)
        duplicateScene();
    else if (id == sceneMenuTemplate)
        saveSceneAsTemplate();
    else if (id == sceneMenuImport)
        importScenes();
    else if (id == sceneMenuDelete)
        confirmDeleteScene(activeScene);
    else if (id == sceneMenuRename)
        showRenameSceneDialog(activeScene);
    else if (id >= sceneItemBase && id < sceneItemBase + sceneItemRange)
        recallScene(id - sceneItemBase);
    else if (id >= importItemBase && id < importItemBase + sceneItemRange)
        mixer.imports.importChannelsFromScene(*this, id - importItemBase);
}
