// The main window's import of scenes from another project file.
#include "mainwindow/MainComponent.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "projects/ImportScenesList.h"
#include "projects/ProjectFile.h"
#include "projects/SceneImport.h"
#include "mainwindow/AppSession.h"
#include "app/PlistFile.h"

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;

// Shows the message without waiting for an answer, so the caller carries on while the box is open.
void tell(MainComponent& owner, juce::MessageBoxIconType icon, const juce::String& message)
{
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(icon)
                              .withTitle(Lang::tr("Import Scene"))
                              .withMessage(message)
                              .withButton("OK")
                              .withAssociatedComponent(&owner),
                          nullptr);
}
} // namespace

void MainComponent::importScenes()
{
    if (session.remoteGuard().blockUnderControl() || !mayOpenFileDialog())
        return;
    const auto current = projects.currentFile();
    const auto folder = current.getParentDirectory();
    // Starts in the current project's folder only if that project exists on disk; a project not
    // saved yet starts in the documents folder.
    const auto start = current.existsAsFile() && folder.isDirectory() ? folder : documentsFolder();
    // `launchAsync` returns at once and JUCE needs the chooser to live until the callback, so
    // `projects` holds it and not a local variable.
    projects
        .replaceChooser(std::make_unique<juce::FileChooser>(Lang::tr("Import scenes from a project file"),
                                                            start, ProjectFile::wildcard))
        .launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                     [weak = Weak(this)](const juce::FileChooser& fc)
                     {
                         auto* main = weak.getComponent();
                         const auto file = fc.getResult();
                         // A cancelled chooser gives an empty `File`, which fails `existsAsFile`,
                         // so cancelling ends here without a message.
                         if (main != nullptr && file.existsAsFile())
                             main->importScenesFrom(file);
                     });
}

void MainComponent::importScenesFrom(const juce::File& file)
{
    auto found = SceneImport::candidates(PlistFile::read(file));
    if (found.empty())
    {
        tell(*this, juce::MessageBoxIconType::WarningIcon,
             "\"" + SceneImport::shownFileName(file) + Lang::tr("\" has no scenes to import."));
        return;
    }
    showImportScenesDialog(file, std::move(found));
}

void MainComponent::showImportScenesDialog(const juce::File& file, std::vector<Scene> candidates)
{
    // One label is added per candidate in the same order, so a row's index in the list is also its
    // index in `candidates`.
    juce::StringArray labels, names;
    for (const auto& scene : candidates)
        labels.add(SceneImport::rowLabel(scene));
    for (const auto& scene : scenes)
        names.add(scene.name);
    // An `AlertWindow` does not own its custom components. The modal callback captures both shared
    // pointers, which keeps them alive after this method returns and lets the callback read the
    // choices.
    auto list = std::make_shared<ImportScenesList>(labels);
    auto picker = std::make_shared<ImportPositionPicker>(names);

    // Created with plain `new` because the last argument of `enterModalState` makes JUCE delete
    // the window when it is dismissed.
    auto* window = new juce::AlertWindow(Lang::tr("Import Scene"),
                                         Lang::tr("Choose the scenes to import from \"") +
                                             SceneImport::shownFileName(file) + "\":",
                                         juce::MessageBoxIconType::NoIcon, this);
    window->addCustomComponent(list.get());
    window->addCustomComponent(picker.get());
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr("Import"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*window);
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [weak = Weak(this), list, picker, candidates](int result)
                                {
                                    auto* main = weak.getComponent();
                                    // Only the Import button gives 1, so Cancel and Escape leave
                                    // the scenes untouched.
                                    if (main == nullptr || result != 1)
                                        return;
                                    std::vector<Scene> chosen;
                                    for (const int i : list->tickedIndices())
                                        chosen.push_back(candidates[(size_t) i]);
                                    main->insertImportedScenes(std::move(chosen), picker->chosenPosition());
                                }),
                            true);
}

void MainComponent::insertImportedScenes(std::vector<Scene> chosen, int position)
{
    if (chosen.empty())
        return;
    // The names are settled against the present scenes before anything is inserted, so the report
    // below lists the names the scenes really received.
    auto added = SceneImport::withFreeNames(std::move(chosen), scenes);
    // The position was picked from a list made when the dialog opened, so it is limited to the
    // present one. With 3 scenes, a position of 5 becomes 3, the end.
    const int at = juce::jlimit(0, (int) scenes.size(), position);
    juce::StringArray names;
    for (auto& scene : added)
    {
        names.add(scene.name);
        // Each imported scene gets a new id here, so it does not keep the one it had in the other
        // file.
        withNewId(scene);
    }
    scenes.insert(scenes.begin() + at, added.begin(), added.end());
    // Keeps `activeScene` on the same scene when the insertion pushes it along. With 2 scenes
    // inserted at 1, an active index of 2 becomes 4, while 0 stays 0. A negative index also stays,
    // since `at` is never below 0.
    if (activeScene >= at)
        activeScene += (int) added.size();
    projects.noteChanged();
    refreshSceneBox();
    updateTitle();
    tell(*this, juce::MessageBoxIconType::InfoIcon,
         juce::String(names.size()) + Lang::tr(names.size() == 1 ? " scene" : " scenes") +
             Lang::tr(" imported:\n- ") + names.joinIntoString("\n- ") +
             Lang::tr("\n\nThe mixer does not change until you recall the scene."));
}
