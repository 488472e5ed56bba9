// The scenes' way into this window: a stored scene put on the mixer with the scene fade, a template's
// strips moved to this computer's devices, and the strips, devices and fade of a new scene.
#include "mainwindow/MainComponent.h"

#include "app/Lang.h"
#include "engine/IoNames.h"
#include "projects/NewSceneState.h"
#include "strip/ChannelStrip.h"

#include <optional>

namespace
{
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
        names.add({});
    }
    for (int pair = 1; pair <= count / 2; ++pair)
    {
        pairLabels.add(prefix + juce::String(2 * pair - 1) + "-" + juce::String(2 * pair));
        pairNames.add({});
    }
}
} // namespace

void MainComponent::recallMixerState(const juce::var& state)
{
    mixerStateController.recallMixerState(state);
}

void MainComponent::followTemplateHardware(const HardwareSetup& layout)
{
    if (layout.devices.empty() || getHardwareSetup().devices.empty() ||
        layout.devices == getHardwareSetup().devices)
        return;
    for (auto& strip : strips)
    {
        auto record = strip->captureSettings();
        const auto moved = layout.remapOutputId(getHardwareSetup(), record.outputId);
        if (moved == record.outputId)
            continue;
        record.outputId = moved;
        strip->applySettings(record);
    }
}

void MainComponent::fillNewSceneHardware(NewSceneInfo& info)
{
    for (const auto& device : hardwareController.presentDevices())
        info.deviceNames.add(device.name);
    info.hardwareText = getHardwareSetup().deviceNames().joinIntoString(" + ");

    info.numInputs = hardwareController.hardwareInputCount();
    info.numOutputs = hardwareController.hardwareOutputCount();
    fillPortLabels("In ", info.numInputs, info.inputLabels, info.inputNames, info.inputPairLabels,
                   info.inputPairNames);
    fillPortLabels(Lang::tr("Out "), info.numOutputs, info.outputLabels, info.outputNames,
                   info.outputPairLabels, info.outputPairNames);

    if (auto* device = deviceManager.getCurrentAudioDevice())
    {
        for (auto rate : device->getAvailableSampleRates())
            info.sampleRates.add(rateText(rate));
        for (auto size : device->getAvailableBufferSizes())
            info.bufferSizes.add(juce::String(size));
        info.currentRate = rateText(device->getCurrentSampleRate());
        info.currentBuffer = juce::String(device->getCurrentBufferSizeSamples());
    }
    info.masterOut = mixer.defaultMasterOut();
    info.masterOutName = engine.ioNames().destinationName(info.masterOut);
}

juce::var MainComponent::buildNewSceneState(const NewSceneRequest& request, NewSceneState::Sources sources)
{
    sources.live = getMixerState(true);
    sources.defaultMasterOut = mixer.defaultMasterOut();
    sources.hardware = getHardwareSetup();
    sources.devices = hardwareController.presentDevices();
    auto state = NewSceneState::build(request, sources);

    // The live mixer changes only for a switch, and then not at all for a copy of itself.
    const bool copyOfLive =
        request.kind == 1 && juce::JSON::toString(state, true) == juce::JSON::toString(sources.live, true);
    if (!request.switchTo || copyOfLive)
        return state;
    const SceneFade::Scope fade(mixerStateController.sceneFade());
    auto applied = state.clone();
    if (request.kind != 1)
    {
        // The device goes first, so the channels meet the ports they will have.
        applyHardwareRequest(request);
        for (const auto* key : {"hardware", "audioDevice"})
            applied.getDynamicObject()->removeProperty(key);
    }
    applyMixerState(applied);
    if (request.kind != 1 && !request.keepPads)
        engine.samplePads().reset();
    return getMixerState(true);
}

void MainComponent::resetToBaseMixer(int which)
{
    applyMixerState(NewSceneState::baseState(getMixerState(true), which < 0, mixer.defaultMasterOut()));
}
