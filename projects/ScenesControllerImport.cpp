// Scenes that come from elsewhere: the New Scene wizard, the scene templates and other project files.
#include "projects/ScenesController.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/PlistFile.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerUndoSteps.h"
#include "projects/MixerStates.h"
#include "setup/HardwareFacts.h"
#include "projects/ImportScenesList.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectsController.h"
#include "projects/SceneImport.h"
#include "projects/SceneTemplates.h"
#include "projects/wizards/NewSceneWizard.h"
#include "remotehelp/RemoteGuard.h"

namespace
{
using Weak = juce::WeakReference<ScenesController>;

// The box is shown without a callback, so the caller goes on at once and nothing waits for the OK.
void tellImport(juce::Component& parent, juce::MessageBoxIconType icon, const juce::String& message)
{
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(icon)
                              .withTitle(Lang::tr("Import Scene"))
                              .withMessage(message)
                              .withButton("OK")
                              .withAssociatedComponent(&parent),
                          nullptr);
}

// The cast drops any fraction of the rate: 44100.0 becomes "44100 Hz". The offered rates and the
// current rate both go through here, so equal rates give equal text.
juce::String rateText(double rate)
{
    return juce::String((int) rate) + " Hz";
}

/** "In 1", "In 2", ... and the pairs "In 1-2", "In 3-4", ...; an odd last channel has no pair. */
void fillPortLabels(const juce::String& prefix, int count, juce::StringArray& labels,
                    juce::StringArray& names, juce::StringArray& pairLabels, juce::StringArray& pairNames)
{
    // A name is added with every label, left empty here, so the label and name arrays keep the
    // same length and one index fits both.
    for (int n = 1; n <= count; ++n)
    {
        labels.add(prefix + juce::String(n));
        names.add({});
    }
    // The integer division drops an odd last channel: with a count of 5 there are two pairs, 1-2
    // and 3-4, and channel 5 appears as a single port alone.
    for (int pair = 1; pair <= count / 2; ++pair)
    {
        pairLabels.add(prefix + juce::String(2 * pair - 1) + "-" + juce::String(2 * pair));
        pairNames.add({});
    }
}

/** Holds the output down from its making to its end, so a failure in between never leaves it silent. */
class FadeScope
{
public:
    // Beginning the fade returns a number that is kept and handed back at the end, which ties the
    // end to this beginning. The mixer states are held by reference and must outlive the scope.
    explicit FadeScope(MixerStates& fadingStates)
        : states(fadingStates), generation(fadingStates.beginSceneFade())
    {
    }
    // Runs on every way out of the enclosing block, early returns and exceptions included.
    ~FadeScope() { states.endSceneFade(generation); }

private:
    MixerStates& states;
    int generation;
    JUCE_DECLARE_NON_COPYABLE(FadeScope)
};
} // namespace

// The New Scene wizard -----------------------------------------------------------------------------------

NewSceneInfo ScenesController::newSceneInfo()
{
    NewSceneInfo info;
    // Counting starts one past the number of scenes and goes up while the name is taken. With two
    // scenes named "Scene 1" and "Scene 3" it starts at 3, finds that used and offers "Scene 4".
    int n = (int) scenes.size() + 1;
    while (findScene(Lang::tr("Scene ") + juce::String(n)) >= 0)
        ++n;
    info.defaultName = Lang::tr("Scene ") + juce::String(n);
    // The names go in list order, since the active index set below is a position in that same
    // list.
    for (const auto& scene : scenes)
        info.sceneNames.add(scene.name);
    info.activeIndex = activeScene;
    info.freshPresets = {Lang::tr("Live stream"), Lang::tr("Band recording"), Lang::tr("Podcast (4 mics)")};
    info.templateNames = SceneTemplates::names();
    // The callback captures nothing of the controller, so it stays valid however long the wizard
    // keeps it.
    info.deleteTemplate = [](const juce::String& name) { SceneTemplates::removeNamed(name); };
    info.bpm = 120.0;
    fillNewSceneHardware(info);
    return info;
}

void ScenesController::fillNewSceneHardware(NewSceneInfo& info)
{
    // Two different sets: the names offered are the devices present now, while the text below
    // joins the devices of the current setup, as in "A + B".
    for (const auto& device : mixer.hardware.presentDevices())
        info.deviceNames.add(device.name);
    info.hardwareText = mixer.hardware.setup().deviceNames().joinIntoString(" + ");

    info.numInputs = mixer.hardware.hardwareInputCount();
    info.numOutputs = mixer.hardware.hardwareOutputCount();
    fillPortLabels("In ", info.numInputs, info.inputLabels, info.inputNames, info.inputPairLabels,
                   info.inputPairNames);
    fillPortLabels(Lang::tr("Out "), info.numOutputs, info.outputLabels, info.outputNames,
                   info.outputPairLabels, info.outputPairNames);

    // With no device open the rate and buffer lists stay empty and so do the current values; the
    // ports above and the Master output below do not depend on it.
    if (auto* device = mixer.hardware.openDevice())
    {
        for (auto rate : device->getAvailableSampleRates())
            info.sampleRates.add(rateText(rate));
        for (auto size : device->getAvailableBufferSizes())
            info.bufferSizes.add(juce::String(size));
        info.currentRate = rateText(device->getCurrentSampleRate());
        info.currentBuffer = juce::String(device->getCurrentBufferSizeSamples());
    }
    info.masterOut = mixer.model.defaultMasterOut();
    info.masterOutName = mixer.hardware.outputName(info.masterOut);
}

void ScenesController::newScene()
{
    mixer.undo.noteMixerChange();
    // The answer comes through a callback, so it holds a weak reference: if the controller is gone
    // by then, the request is dropped.
    launchNewSceneWizard(&dialogOwner, newSceneInfo(),
                         [weak = Weak(this)](const NewSceneRequest& request)
                         {
                             if (auto* self = weak.get())
                                 self->createSceneFromRequest(request);
                         });
}

void ScenesController::createSceneFromRequest(const NewSceneRequest& request)
{
    // Noted again although opening the wizard did so too: the mixer may have changed between the
    // opening and the answer, and a switch is about to replace it.
    mixer.undo.noteMixerChange();
    NewSceneState::Sources sources;
    for (const auto& scene : scenes)
        sources.scenes.push_back(scene.state);
    sources.activeIndex = activeScene;
    // A request of kind 2 builds on a template. When no name is given or its file is gone, the
    // template state stays void and the build goes on with the other sources.
    if (request.kind == 2 && request.templateName.isNotEmpty())
        if (const auto file = SceneTemplates::find(request.templateName); file.existsAsFile())
            sources.templateState = PlistFile::read(file)["state"];
    // Must come before the insertion: with a switch this already changes the live mixer, and the
    // state returned is what the new scene stores.
    const auto state = buildNewSceneState(request, std::move(sources));

    const int count = (int) scenes.size();
    // Either the end or right after the active scene. With 3 scenes and index 1 active, that is 3
    // or 2; the limit covers an empty list, where active + 1 would lie past the end.
    const int position = juce::jlimit(0, count, request.atEnd ? count : activeScene + 1);
    ProjectScene added{request.name, state, false};
    // The id is given before the insertion, because the list receives a copy of the scene.
    scenes.insert(scenes.begin() + position, withNewId(added));
    // Without a switch the active index needs no change, as the new scene went in behind the
    // active one. With a switch the mixer already holds the new state, so recording it now makes
    // that state the newest undo step.
    if (request.switchTo)
    {
        activeScene = juce::jlimit(0, (int) scenes.size() - 1, position);
        recordLiveMixer();
    }
    project.noteChanged();
    project.updateTitle();
    refreshSceneBox();
}

juce::var ScenesController::buildNewSceneState(const NewSceneRequest& request, NewSceneState::Sources sources)
{
    // The live state and hardware are filled in here rather than by the caller, so they are read
    // right before the build.
    sources.live = mixer.states.getMixerState(true);
    sources.defaultMasterOut = mixer.model.defaultMasterOut();
    sources.hardware = mixer.hardware.setup();
    sources.devices = mixer.hardware.presentDevices();
    auto state = NewSceneState::build(request, sources);

    // The live mixer changes only for a switch, and then not at all for a copy of itself.
    const bool copyOfLive =
        request.kind == 1 && juce::JSON::toString(state, true) == juce::JSON::toString(sources.live, true);
    // The states are compared as JSON text because two juce::var objects compare equal only when
    // they are the same object, not when their contents match. A copy of the live mixer thus
    // returns here without a fade or a reload.
    if (!request.switchTo || copyOfLive)
        return state;
    // Opened after the early return, so a scene that is merely added never interrupts the sound.
    // It closes when the method returns, after the final state below has been read.
    const FadeScope fade(mixer.states);
    // Copies of a juce::var share one object, so the keys are removed from a deep copy and the
    // built state stays whole.
    auto applied = state.clone();
    // A copied scene (kind 1) keeps its hardware keys in the state that is applied. The other
    // kinds set the device from the request, and the keys are taken out so that applying the state
    // does not set it a second time.
    if (request.kind != 1)
    {
        // The device goes first, so the channels meet the ports they will have.
        mixer.states.applyHardwareRequest(request);
        for (const auto* key : {"hardware", "audioDevice"})
            applied.getDynamicObject()->removeProperty(key);
    }
    mixer.states.applyMixerState(applied);
    if (request.kind != 1 && !request.keepPads)
        mixer.states.resetPadKit();
    // Read back from the mixer instead of returning the built state, so the stored scene matches
    // what the mixer holds after the device, the channels and the pads have been set.
    return mixer.states.getMixerState(true);
}

void ScenesController::resetToBaseMixer(int which)
{
    // The base state is derived from a snapshot of the live mixer and then applied to it. This
    // method itself opens no fade and records no undo step; that is left to its callers.
    mixer.states.applyMixerState(NewSceneState::baseState(mixer.states.getMixerState(true), which < 0,
                                                          mixer.model.defaultMasterOut()));
}

// Scene templates ----------------------------------------------------------------------------------------

void ScenesController::saveSceneAsTemplate()
{
    // The active scene's name is just a suggestion; an empty project has none to offer.
    const auto initial = scenes.empty() ? juce::String("Template") : scenes[(size_t) activeScene].name;
    askForName(
        Lang::tr("Save as Template"), initial, Lang::tr("Save"),
        [](ScenesController& self, const juce::String& name) { self.confirmAndWriteSceneTemplate(name); },
        Lang::tr("Template name:"));
}

bool ScenesController::writeSceneTemplate(const juce::String& name)
{
    // It is the live mixer that is written, not the stored state of the active scene, so changes
    // not yet stored in the scene go into the template too.
    if (SceneTemplates::write(name, mixer.states.getMixerState(true)))
        return true;
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Template Not Saved"))
                              .withMessage(Lang::tr("Could not write \"") +
                                           SceneTemplates::fileFor(name).getFullPathName() + "\".")
                              .withButton("OK")
                              .withAssociatedComponent(&dialogOwner),
                          nullptr);
    return false;
}

void ScenesController::confirmAndWriteSceneTemplate(const juce::String& name)
{
    // A name not in use needs no question and is written at once.
    if (!SceneTemplates::names().contains(name))
    {
        writeSceneTemplate(name);
        return;
    }
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Replace Template"))
                              .withMessage(Lang::tr("A template named \"") + name +
                                           Lang::tr("\" already exists.\nDo you want to replace it?"))
                              .withButton(Lang::tr("Replace"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(&dialogOwner),
                          [weak = Weak(this), name](int answer)
                          {
                              // Answer 1 is Replace; any other answer leaves the existing template
                              // as it is.
                              if (auto* self = weak.get(); self != nullptr && answer == 1)
                                  self->writeSceneTemplate(name);
                          });
}

void ScenesController::applySceneTemplate(const juce::String& name)
{
    const auto file = SceneTemplates::find(name);
    if (!file.existsAsFile())
        return;
    // Cloned because keys are removed below, which must not reach an object shared with someone
    // else.
    auto state = PlistFile::read(file)["state"].clone();
    // The template's layout has to be read before "hardware" is removed from the state; it is
    // needed afterwards to translate the outputs.
    const auto layout = HardwareSetup::fromVar(state["hardware"]);
    if (auto* object = state.getDynamicObject())
        for (const auto* key : {"hardware", "audioDevice", "ioNames", "samplePads"})
            object->removeProperty(key);
    // The device, the port names and the pad kit of this computer stay; only the strips' hardware
    // outputs follow the devices, by name.
    mixer.states.applyMixerState(state);
    // Comes after the state is applied, since it walks the channels now on the mixer and their
    // outputs still carry the template's ids.
    followTemplateHardware(layout);
}

void ScenesController::followTemplateHardware(const HardwareSetup& layout)
{
    const auto& live = mixer.hardware.setup();
    if (layout.devices.empty() || live.devices.empty() || layout.devices == live.devices)
        return;
    auto& model = mixer.model;
    for (const auto& [type, number] : model.channelKeys())
    {
        auto settings = model.channelSettings(type, number);
        if (!settings)
            continue;
        // The id is read in terms of the template's layout and returned in terms of the live one.
        // Run this once per applied template: a second run would read ids already moved as if they
        // were still the template's.
        const auto moved = layout.remapOutputId(live, settings->outputId);
        // An output that keeps its id is not set again, so the model sees changes for moved
        // channels alone.
        if (moved == settings->outputId)
            continue;
        settings->outputId = moved;
        model.setChannelSettings(type, number, *settings);
    }
}

void ScenesController::confirmDeleteSceneTemplate(const juce::File& file, std::function<void(bool)> done)
{
    const auto name = SceneTemplates::nameOf(file);
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Delete Template"))
                              .withMessage(Lang::tr("Delete the template \"") + name + "\"?")
                              .withButton(Lang::tr("Delete"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(&dialogOwner),
                          [file, done](int answer)
                          {
                              // The file is removed only after answer 1. A cancelled question and
                              // a failed removal both report false, and the callback uses nothing
                              // of the controller, so it works even when that is gone.
                              const bool deleted = answer == 1 && SceneTemplates::remove(file);
                              if (done)
                                  done(deleted);
                          });
}

// Scenes of another project file ---------------------------------------------------------------------------

void ScenesController::importScenes()
{
    if (guard.blockUnderControl() || !project.mayOpenFileDialog())
        return;
    const auto current = project.currentFile();
    const auto folder = current.getParentDirectory();
    // The chooser starts beside the current project when that file exists on disk; an untitled
    // project starts in the documents folder.
    const auto start =
        current.existsAsFile() && folder.isDirectory() ? folder : ProjectsController::documentsFolder();
    // A FileChooser must stay alive until its asynchronous answer arrives, so it is handed to the
    // projects controller to keep rather than held in a local variable.
    project
        .replaceChooser(std::make_unique<juce::FileChooser>(Lang::tr("Import scenes from a project file"),
                                                            start, ProjectFile::wildcard))
        .launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                     [weak = Weak(this)](const juce::FileChooser& fc)
                     {
                         auto* self = weak.get();
                         const auto file = fc.getResult();
                         // A cancelled chooser gives an empty file, which does not exist and so
                         // ends here.
                         if (self != nullptr && file.existsAsFile())
                             self->importScenesFrom(file);
                     });
}

void ScenesController::importScenesFrom(const juce::File& file)
{
    auto found = SceneImport::candidates(PlistFile::read(file));
    if (found.empty())
    {
        tellImport(dialogOwner, juce::MessageBoxIconType::WarningIcon,
                   "\"" + SceneImport::shownFileName(file) + Lang::tr("\" has no scenes to import."));
        return;
    }
    showImportScenesDialog(file, std::move(found));
}

void ScenesController::showImportScenesDialog(const juce::File& file, std::vector<ProjectScene> candidates)
{
    juce::StringArray labels, names;
    // The rows must stay in the order of the candidates, because the ticked row numbers are used
    // as indices into them later.
    for (const auto& scene : candidates)
        labels.add(SceneImport::rowLabel(scene));
    for (const auto& scene : scenes)
        names.add(scene.name);
    // An AlertWindow does not own its custom components. Shared pointers captured by the callback
    // keep both alive while the dialog is open, and let their choices be read at the end.
    auto list = std::make_shared<ImportScenesList>(labels);
    auto picker = std::make_shared<ImportPositionPicker>(names);

    auto* window = new juce::AlertWindow(Lang::tr("Import Scene"),
                                         Lang::tr("Choose the scenes to import from \"") +
                                             SceneImport::shownFileName(file) + "\":",
                                         juce::MessageBoxIconType::NoIcon, &dialogOwner);
    window->addCustomComponent(list.get());
    window->addCustomComponent(picker.get());
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr("Import"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*window);
    // The last argument deletes the window once it is dismissed, which is why it is created with a
    // bare new and never deleted here.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [weak = Weak(this), list, picker, candidates](int result)
                                {
                                    auto* self = weak.get();
                                    // Cancel and Escape give 0; nothing is imported then, nor when
                                    // the controller has gone.
                                    if (self == nullptr || result != 1)
                                        return;
                                    std::vector<ProjectScene> chosen;
                                    for (const int i : list->tickedIndices())
                                        chosen.push_back(candidates[(size_t) i]);
                                    self->insertImportedScenes(std::move(chosen), picker->chosenPosition());
                                }),
                            true);
}

void ScenesController::insertImportedScenes(std::vector<ProjectScene> chosen, int position)
{
    // Import with nothing ticked changes nothing and shows no summary.
    if (chosen.empty())
        return;
    // Names are settled against the list as it is before the insertion, so the imported scenes do
    // not clash with themselves.
    auto added = SceneImport::withFreeNames(std::move(chosen), scenes);
    // The picker's position dates from when the dialog opened, and the list may have become
    // shorter since: position 5 in a list of 3 becomes 3, the end.
    const int at = juce::jlimit(0, (int) scenes.size(), position);
    juce::StringArray names;
    for (auto& scene : added)
    {
        // Collected after the renaming, so the summary shows the names as they appear in the list.
        names.add(scene.name);
        withNewId(scene);
    }
    scenes.insert(scenes.begin() + at, added.begin(), added.end());
    // Keeps the same scene active when scenes go in at or before it: with index 1 active, two
    // scenes inserted at 1 move it to 3, while an insertion at 2 leaves it at 1.
    if (activeScene >= at)
        activeScene += (int) added.size();
    project.noteChanged();
    refreshSceneBox();
    project.updateTitle();
    tellImport(dialogOwner, juce::MessageBoxIconType::InfoIcon,
               juce::String(names.size()) + Lang::tr(names.size() == 1 ? " scene" : " scenes") +
                   Lang::tr(" imported:\n- ") + names.joinIntoString("\n- ") +
                   Lang::tr("\n\nThe mixer does not change until you recall the scene."));
}
