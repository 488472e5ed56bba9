// The main window's scene list: store, recall, duplicate, rename, delete, move and lock, and the scene
// selector and scene menu that reach them.
#include "mainwindow/MainComponent.h"

#include "app/DelayedCall.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;

// Edits the scenes vector and keeps activeScene pointing at the scene on display. Recall and store
// move a state between the list and the mixer, while the other edits change the list and mark the
// project as changed. Dialogs and menus answer later, so rename, replace and delete remember a
// scene's id and look up its index again with indexOfScene. The buttons, the selector and the
// scene menu all end in these same methods, which check the index themselves.
constexpr int savedFeedbackMs = 1000;
// Scenes use their index plus one as selector id, so this id stays apart from theirs as long as
// there are fewer than 9001 scenes.
constexpr int importOtherSceneId = 9001;

/** The name dialog: one "name" field, Cancel (0, Escape) and the action (1, Return). */
void askForName(MainComponent& owner, const juce::String& title, const juce::String& initial,
                const juce::String& action, std::function<void(MainComponent&, const juce::String&)> answer,
                const juce::String& message = Lang::tr("Scene name:"))
{
    // The window is created with new and freed by the modal manager, because the last argument of
    // enterModalState asks for deletion on dismissal.
    auto* window = new juce::AlertWindow(title, message, juce::MessageBoxIconType::NoIcon, &owner);
    window->addTextEditor("name", initial, "Name:");
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(action, 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*window);
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [weak = Weak(&owner), window, answer](int result)
                                {
                                    // The callback runs before the window is deleted, so its text
                                    // can still be read. Cancel, a closed main window or a name of
                                    // blanks alone ends here without an answer.
                                    const auto text = window->getTextEditorContents("name").trim();
                                    auto* main = weak.getComponent();
                                    if (main != nullptr && result == 1 && text.isNotEmpty())
                                        answer(*main, text);
                                }),
                            true);
}

// The comparison is exact and case-sensitive, so "Verse" and "verse" are two scenes. With equal
// names the first one wins, and -1 means none.
int firstSceneNamed(const std::vector<MainComponent::Scene>& scenes, const juce::String& name)
{
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == name)
            return (int) i;
    return -1;
}
} // namespace

void MainComponent::storeSceneAt(int index)
{
    // An index of -1 from indexOfScene ends here, which covers a scene deleted while a question
    // was open.
    if (index < 0 || index >= (int) scenes.size())
        return;
    // The lock is tested before anything changes, so a refused store leaves the scene, the active
    // index and the file as they were.
    if (scenes[(size_t) index].locked)
    {
        DialogUtil::showAsync(
            juce::MessageBoxOptions()
                .withIconType(juce::MessageBoxIconType::InfoIcon)
                .withTitle(Lang::tr("Scene locked"))
                .withMessage(
                    Lang::tr("This scene is locked. Unlock it first (the padlock in the scene list)."))
                .withButton("OK")
                .withAssociatedComponent(this),
            nullptr);
        return;
    }
    scenes[(size_t) index].state = getMixerState(true);
    activeScene = index;
    projects.noteChanged();
    refreshSceneBox();
    updateTitle();
    saveFile();
    storeButton.setButtonText(Lang::tr("Saved"));
    // The button reads "Saved" for one second. The window may close within that time, hence the
    // weak pointer.
    DelayedCall::after(savedFeedbackMs,
                       [weak = Weak(this)]
                       {
                           if (auto* main = weak.getComponent())
                               main->storeButton.setButtonText(Lang::tr("Store"));
                       });
}

// The active scene's name is the suggestion, so confirming it unchanged leads to the replace
// question rather than to a second scene.
void MainComponent::showStoreSceneDialog()
{
    const auto initial = scenes.empty() ? juce::String("Scene 1") : scenes[(size_t) activeScene].name;
    askForName(*this, Lang::tr("Store Scene"), initial, Lang::tr("Store"),
               [](MainComponent& main, const juce::String& name) { main.confirmAndStoreScene(name); });
}

void MainComponent::saveSceneAsTemplate()
{
    const auto initial = scenes.empty() ? juce::String("Template") : scenes[(size_t) activeScene].name;
    askForName(
        *this, Lang::tr("Save as Template"), initial, Lang::tr("Save"),
        [](MainComponent& main, const juce::String& name) { main.confirmAndWriteSceneTemplate(name); },
        Lang::tr("Template name:"));
}

// A new name adds a scene at once, while a known name asks first. Both ways end in storeSceneAt,
// which captures the mixer and saves the file.
void MainComponent::confirmAndStoreScene(const juce::String& name)
{
    const int found = firstSceneNamed(scenes, name);
    if (found < 0)
    {
        // The mixer being stored is an undo step of its own.
        noteMixerChange();
        // The scene enters the list with an empty state, which storeSceneAt fills right away. It
        // has to be in the list first because storeSceneAt works by index.
        ProjectScene added{name, {}, false};
        scenes.push_back(withNewId(added));
        storeSceneAt((int) scenes.size() - 1);
        return;
    }
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Replace Scene"))
                              .withMessage(Lang::tr("A scene named \"") + name +
                                           Lang::tr("\" already exists.\nDo you want to replace it?"))
                              .withButton(Lang::tr("Replace"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(this),
                          [weak = Weak(this), id = scenes[(size_t) found].id](int answer)
                          {
                              // The list may have changed while the question was open: the scene is
                              // found again by its id.
                              if (auto* main = weak.getComponent(); main != nullptr && answer == 1)
                                  main->storeSceneAt(main->indexOfScene(id));
                          });
}

// The quiet form of a store: no dialog and no file save, only a changed mark. A locked scene is
// left alone without a message.
void MainComponent::storeActiveScene()
{
    if (scenes.empty() || activeScene < 0 || activeScene >= (int) scenes.size() ||
        scenes[(size_t) activeScene].locked)
        return;
    scenes[(size_t) activeScene].state = getMixerState(true);
    setProjectChanged(true);
}

// Puts a stored scene onto the mixer. An index outside the list does nothing, so stepping back
// from the first scene or on from the last is harmless.
void MainComponent::recallScene(int index)
{
    if (index < 0 || index >= (int) scenes.size())
        return;
    // Called while the mixer still holds the state from before the recall.
    noteMixerChange();
    // The scene on display is part of the project file, so switching scenes is a change to save.
    if (index != activeScene)
        projects.noteChanged();
    activeScene = index;
    // Kept in a local, so the state stays valid whatever happens to the scenes vector during the
    // apply.
    const auto state = scenes[(size_t) index].state;
    if (sceneChangesHardware(state))
    {
        // The scope must enclose applyMixerState, since the fade ends with the block. Only a scene
        // that changes the hardware gets one.
        const SceneFade::Scope fade(sceneFade);
        applyMixerState(state);
    }
    else
    {
        applyMixerState(state);
    }
    // The recalled mixer is the newest step, so Undo goes back to the mixer before the recall.
    const auto recalled = getMixerState(false);
    recordMixerState(recalled, juce::JSON::toString(recalled, true));
    updateTitle();
    refreshSceneBox();
    if (auto* handler = getAccessibilityHandler())
        handler->postAnnouncement("Scene " + scenes[(size_t) index].name,
                                  juce::AccessibilityHandler::AnnouncementPriority::medium);
}

void MainComponent::duplicateScene()
{
    if (scenes.empty())
        return;
    // The whole entry is copied, lock included. withNewId must then replace the id, or
    // indexOfScene would find the original instead of the copy.
    auto copy = scenes[(size_t) activeScene];
    copy.name << " copy";
    scenes.insert(scenes.begin() + activeScene + 1, withNewId(copy));
    // With index 2 active, the copy lands at 3 and becomes the active scene. The mixer is not
    // touched.
    ++activeScene;
    setProjectChanged(true);
    refreshSceneBox();
}

void MainComponent::showRenameSceneDialog(int index)
{
    // A negative index means the active scene. The range and lock tests come after this, so they
    // cover both cases.
    if (index < 0)
        index = activeScene;
    if (index >= (int) scenes.size() || scenes[(size_t) index].locked)
        return;
    // The id is captured rather than the index, so the new name reaches the same scene even if the
    // list was reordered meanwhile.
    askForName(*this, Lang::tr("Rename Scene"), scenes[(size_t) index].name, Lang::tr("Rename"),
               [id = scenes[(size_t) index].id](MainComponent& main, const juce::String& name)
               { main.renameScene(main.indexOfScene(id), name); });
}

// Returns false for a blank name or an index outside the list, including the -1 for a scene that
// is gone, and then changes nothing.
bool MainComponent::renameScene(int index, const juce::String& newName)
{
    const auto name = newName.trim();
    if (name.isEmpty() || index < 0 || index >= (int) scenes.size())
        return false;
    scenes[(size_t) index].name = name;
    setProjectChanged(true);
    refreshSceneBox();
    return true;
}

// Refuses when only one scene is left, so the list cannot be emptied this way.
void MainComponent::confirmDeleteScene(int index)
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
                              .withAssociatedComponent(this),
                          [weak = Weak(this), id = scenes[(size_t) index].id, name](int answer)
                          {
                              if (auto* main = weak.getComponent(); main != nullptr && answer == 1)
                                  main->deleteScene(main->indexOfScene(id), name);
                          });
}

bool MainComponent::deleteScene(int index, const juce::String& expectedName)
{
    // All conditions are tested again because the list may have changed while the question was
    // open. The name must still match the one the user was asked about.
    if (scenes.size() < 2 || index < 0 || index >= (int) scenes.size() ||
        scenes[(size_t) index].name != expectedName || scenes[(size_t) index].locked)
        return false;
    const bool wasActive = index == activeScene;
    scenes.erase(scenes.begin() + index);
    // With index 3 active, deleting index 1 moves the active scene to 2.
    if (index < activeScene)
        --activeScene;
    // Needed when the active scene was the last: deleting index 3 of 4 leaves three scenes, and
    // the active index becomes 2.
    activeScene = juce::jlimit(0, (int) scenes.size() - 1, activeScene);
    projects.noteChanged();
    if (wasActive)
    {
        // The scene that took its place comes onto the mixer.
        const int next = activeScene;
        // No scene has index -1, so recallScene treats the replacement as a real switch. It also
        // updates the title and the scene box, which is why this branch returns early.
        activeScene = -1;
        recallScene(next);
        return true;
    }
    updateTitle();
    refreshSceneBox();
    return true;
}

void MainComponent::moveScene(int from, int to)
{
    const int count = (int) scenes.size();
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    auto entry = scenes[(size_t) from];
    scenes.erase(scenes.begin() + from);
    // The entry is already out of the list here, so inserting at to makes to its final index in
    // either direction.
    scenes.insert(scenes.begin() + to, entry);
    // The active index follows its scene. In A B C D with C active, moving A to the end gives B C
    // D A, and C goes from 2 to 1. Moving D to the front instead gives D A B C, and C goes to 3.
    if (from == activeScene)
        activeScene = to;
    else if (from < activeScene && activeScene <= to)
        --activeScene;
    else if (to <= activeScene && activeScene < from)
        ++activeScene;
    setProjectChanged(true);
    refreshSceneBox();
}

// The lock stops storing, deleting and the rename dialog, but a locked scene can still be
// recalled, moved or duplicated.
void MainComponent::toggleSceneLock(int index)
{
    if (index < 0 || index >= (int) scenes.size())
        return;
    scenes[(size_t) index].locked = !scenes[(size_t) index].locked;
    setProjectChanged(true);
}

// An index outside the list counts as unlocked.
bool MainComponent::isSceneLocked(int index) const
{
    return index >= 0 && index < (int) scenes.size() && scenes[(size_t) index].locked;
}

// Ids stay with a scene while indices shift, so code that waits for an answer keeps the id. -1
// means the scene is gone, and the methods called with the result reject it.
int MainComponent::indexOfScene(juce::uint32 id) const noexcept
{
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].id == id)
            return (int) i;
    return -1;
}

// Changes the scene passed in and returns the same reference, so a caller can hand it straight to
// insert or push_back.
ProjectScene& MainComponent::withNewId(ProjectScene& scene) noexcept
{
    scene.id = ++lastSceneId;
    return scene;
}

void MainComponent::refreshSceneBox()
{
    if (scenes.empty())
        return;
    // Pulls the index back into range before it is used to read the list below.
    activeScene = juce::jlimit(0, (int) scenes.size() - 1, activeScene);
    // Rebuilding sends no notification, so it does not run the selector's onChange, which recalls
    // scenes.
    sceneSelector.clear(juce::dontSendNotification);
    sceneSelector.addItem("Import from other scene", importOtherSceneId);
    // A scene without a name gets no entry, but the ids still follow the index: the scene at index
    // 2 has id 3 even if the one before it is skipped.
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name.isNotEmpty())
            sceneSelector.addItem(scenes[i].name, (int) i + 1);
    sceneSelector.setSelectedId(activeScene + 1, juce::dontSendNotification);
    sceneSelector.setTooltip(scenes[(size_t) activeScene].name);
    previousScene.setEnabled(activeScene > 0);
    nextScene.setEnabled(activeScene + 1 < (int) scenes.size());
}

// Adds the scene items to the menu it is given and returns it; the caller shows it. Each scene's
// id is sceneItemBase plus its index, which handleSceneMenuResult subtracts again.
juce::PopupMenu MainComponent::showSceneMenu(juce::PopupMenu menu)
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
    // The active scene is left out of the import list, so with a single scene the submenu would be
    // empty and is disabled.
    juce::PopupMenu others;
    for (size_t j = 0; j < scenes.size(); ++j)
        if ((int) j != activeScene)
            others.addItem(importItemBase + (int) j, juce::String((int) j + 1) + "  " + scenes[j].name);
    menu.addSubMenu(Lang::tr("Import from other scene"), others, scenes.size() >= 2);
    menu.addItem(sceneMenuTemplate, Lang::tr("Save as Template"));
    return menu;
}

// Fixed commands are compared first, then the two id ranges, each giving a scene index once its
// base is subtracted. Other ids are ignored.
void MainComponent::handleSceneMenuResult(int id)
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
        importChannelsFromScene(id - importItemBase);
}

void MainComponent::installSceneControls()
{
    previousScene.setTitle(Lang::tr("Previous scene"));
    nextScene.setTitle(Lang::tr("Next scene"));
    sceneSelector.setTitle(Lang::tr("Scene list"));
    storeButton.setTitle(Lang::tr("Store scene"));
    newButton.setTitle(Lang::tr("New scene"));
    previousScene.onClick = [this] { recallScene(activeScene - 1); };
    nextScene.onClick = [this] { recallScene(activeScene + 1); };
    storeButton.onClick = [this] { showStoreSceneDialog(); };
    newButton.onClick = [this] { newScene(); };
    sceneSelector.onChange = [this]
    {
        const int id = sceneSelector.getSelectedId();
        if (id == importOtherSceneId)
        {
            // The import entry is a command, not a scene, so the selector goes back to the active
            // scene at once.
            sceneSelector.setSelectedId(activeScene + 1, juce::dontSendNotification);
            // Deferred until the selector has finished handling its own change.
            juce::MessageManager::callAsync(
                [weak = Weak(this)]
                {
                    if (auto* main = weak.getComponent())
                        main->chooseSceneToImportFrom();
                });
            return;
        }
        // Choosing the scene already on display does nothing here, so it does not reload the mixer
        // over unsaved changes.
        if (id > 0 && id != activeScene + 1)
            recallScene(id - 1);
    };
    // Opens the scene menu on a popup-menu click. Other clicks are ignored here and keep their
    // normal effect on the selector.
    struct SceneMenuOpener : juce::MouseListener
    {
        explicit SceneMenuOpener(MainComponent& m) : main(m) {}
        void mouseDown(const juce::MouseEvent& e) override
        {
            if (!e.mods.isPopupMenu())
                return;
            main.showSceneMenu({}).showMenuAsync(
                juce::PopupMenu::Options().withTargetComponent(&main.sceneSelector),
                [weak = Weak(&main)](int id)
                {
                    if (auto* m = weak.getComponent(); m != nullptr && id != 0)
                        m->handleSceneMenuResult(id);
                });
        }
        MainComponent& main;
    };
    sceneMenuOpener = std::make_unique<SceneMenuOpener>(*this);
    // The selector's text is a child component, so the listener must also hear nested children.
    // addMouseListener takes no ownership, which is why sceneMenuOpener keeps the object.
    sceneSelector.addMouseListener(sceneMenuOpener.get(), true);
    fileButton.onClick = [this]
    {
        showFileMenu().showMenuAsync(juce::PopupMenu::Options()
                                         .withTargetComponent(&fileButton)
                                         .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                                     [weak = Weak(this)](int id)
                                     {
                                         // 0 means the menu was dismissed without a choice.
                                         if (auto* main = weak.getComponent(); main != nullptr && id != 0)
                                             main->handleFileMenuResult(id);
                                     });
    };
}
