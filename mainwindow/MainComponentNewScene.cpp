// The main window's New Scene command: what the wizard is offered, and the scene its request builds.
#include "mainwindow/MainComponent.h"

#include "app/Lang.h"
#include "engine/IoNames.h"
#include "engine/VellCables.h"
#include "projects/NewSceneState.h"
#include "projects/SceneTemplates.h"
#include "projects/wizards/NewSceneWizard.h"
#include "app/PlistFile.h"

#include <optional>

namespace
{
// Gathers what the wizard can offer and turns its answer into a scene. newScene hands the snapshot
// from newSceneInfo to the wizard, and the request comes back later to createSceneFromRequest.
// That method collects the sources, lets NewSceneState::build make the state, applies it when the
// request asks for a switch, and inserts the scene. The title and the scene box are refreshed
// last, so they see the new list.
juce::String rateText(double rate)
{
    return juce::String((int) rate) + " Hz";
}

/** "In 1", "In 2", ... and the pairs "In 1-2", "In 3-4", ...; an odd last channel has no pair. */
void fillPortLabels(const juce::String& prefix, int count, juce::StringArray& labels,
                    juce::StringArray& names, juce::StringArray& pairLabels, juce::StringArray& pairNames)
{
    for (int n = 1; n <= count; ++n)
    {
        labels.add(prefix + juce::String(n));
        // One empty name for each label keeps the two arrays the same length, so an index means
        // the same port in both.
        names.add({});
    }
    for (int pair = 1; pair <= count / 2; ++pair)
    {
        pairLabels.add(prefix + juce::String(2 * pair - 1) + "-" + juce::String(2 * pair));
        pairNames.add({});
    }
}
} // namespace

NewSceneInfo MainComponent::newSceneInfo()
{
    NewSceneInfo info;
    auto named = [this](const juce::String& name)
    { return std::any_of(scenes.begin(), scenes.end(), [&](const Scene& s) { return s.name == name; }); };
    // The search starts after the current count: three scenes, one of them named "Scene 4", lead
    // to "Scene 5".
    int n = (int) scenes.size() + 1;
    while (named(Lang::tr("Scene ") + juce::String(n)))
        ++n;
    info.defaultName = Lang::tr("Scene ") + juce::String(n);
    for (const auto& scene : scenes)
        info.sceneNames.add(scene.name);
    info.activeIndex = activeScene;
    for (const auto& device : hardwareController.presentDevices())
        info.deviceNames.add(device.name);
    info.hardwareText = getHardwareSetup().deviceNames().joinIntoString(" + ");

    info.numInputs = hardwareController.hardwareInputCount();
    info.numOutputs = hardwareController.hardwareOutputCount();
    fillPortLabels("In ", info.numInputs, info.inputLabels, info.inputNames, info.inputPairLabels,
                   info.inputPairNames);
    fillPortLabels(Lang::tr("Out "), info.numOutputs, info.outputLabels, info.outputNames,
                   info.outputPairLabels, info.outputPairNames);

    // Without an open device the rate and buffer lists and the current values stay empty.
    if (auto* device = deviceManager.getCurrentAudioDevice())
    {
        for (auto rate : device->getAvailableSampleRates())
            info.sampleRates.add(rateText(rate));
        for (auto size : device->getAvailableBufferSizes())
            info.bufferSizes.add(juce::String(size));
        info.currentRate = rateText(device->getCurrentSampleRate());
        info.currentBuffer = juce::String(device->getCurrentBufferSizeSamples());
    }
    info.freshPresets = {Lang::tr("Live stream"), Lang::tr("Band recording"), Lang::tr("Podcast (4 mics)")};
    info.templateNames = SceneTemplates::names();
    info.deleteTemplate = [](const juce::String& name)
    { SceneTemplates::remove(SceneTemplates::find(name)); };
    info.bpm = 120.0;
    info.masterOut = mixer.defaultMasterOut();
    info.masterOutName = engine.ioNames().destinationName(info.masterOut);
    return info;
}

void MainComponent::newScene()
{
    noteMixerChange();
    launchNewSceneWizard(
        this, newSceneInfo(),
        [weak = juce::Component::SafePointer<MainComponent>(this)](const NewSceneRequest& request)
        {
            // The request arrives later through a callback, and it is dropped if the window is
            // gone by then.
            if (auto* main = weak.getComponent())
                main->createSceneFromRequest(request);
        });
}

void MainComponent::createSceneFromRequest(const NewSceneRequest& request)
{
    noteMixerChange();
    NewSceneState::Sources sources;
    sources.live = getMixerState(true);
    for (const auto& scene : scenes)
        sources.scenes.push_back(scene.state);
    sources.activeIndex = activeScene;
    sources.defaultMasterOut = mixer.defaultMasterOut();
    // If the template's file no longer exists, templateState stays unset.
    if (request.kind == 2 && request.templateName.isNotEmpty())
        if (const auto file = SceneTemplates::find(request.templateName); file.existsAsFile())
            sources.templateState = PlistFile::read(file)["state"];
    sources.hardware = getHardwareSetup();
    sources.devices = hardwareController.presentDevices();
    auto state = NewSceneState::build(request, sources);

    // The live mixer changes only for a switch, and then not at all for a copy of itself.
    const bool copyOfLive =
        request.kind == 1 && juce::JSON::toString(state, true) == juce::JSON::toString(sources.live, true);
    // Declared outside the branch, so a fade that is started lasts until the method returns, past
    // the insertion and the recorded step.
    std::optional<SceneFade::Scope> fade;
    if (request.switchTo && !copyOfLive)
    {
        fade.emplace(sceneFade);
        // The keys are removed from a deep copy, so state itself stays whole.
        auto applied = state.clone();
        if (request.kind != 1)
        {
            // The device goes first, so the channels meet the ports they will have.
            applyHardwareRequest(request);
            // applyHardwareRequest has already dealt with the device, so these keys are kept out
            // of what applyMixerState gets.
            for (const auto* key : {"hardware", "audioDevice"})
                applied.getDynamicObject()->removeProperty(key);
        }
        applyMixerState(applied);
        if (request.kind != 1 && !request.keepPads)
            engine.samplePads().reset();
        // Read back after the apply, so the scene holds what the mixer took on rather than what
        // was built.
        state = getMixerState(true);
    }

    const int count = (int) scenes.size();
    // With index 1 active among 4 scenes, the new one goes to index 2, or to 4 with atEnd. Both
    // lie after the active scene, so activeScene stays right when there is no switch.
    const int position = juce::jlimit(0, count, request.atEnd ? count : activeScene + 1);
    ProjectScene added{request.name, state, false};
    scenes.insert(scenes.begin() + position, withNewId(added));
    if (request.switchTo)
    {
        activeScene = juce::jlimit(0, (int) scenes.size() - 1, position);
        // This also runs for a copy of the live mixer, where nothing was applied but the active
        // scene still changes.
        const auto recorded = getMixerState(false);
        recordMixerState(recorded, juce::JSON::toString(recorded, true));
    }
    projects.noteChanged();
    updateTitle();
    refreshSceneBox();
}

// Derives the base state from the live mixer and applies it at once. Only the sign of which
// matters: 0 and 5 give the same result.
void MainComponent::resetToBaseMixer(int which)
{
    applyMixerState(NewSceneState::baseState(getMixerState(true), which < 0, mixer.defaultMasterOut()));
}
