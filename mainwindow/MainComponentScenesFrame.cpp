// The scenes' way into this window: a stored scene put on the mixer with the scene fade, and the devices,
// ports and pads that a new scene is built over.
#include "mainwindow/MainComponent.h"

#include "engine/IoNames.h"
#include "pads/SamplePads.h"

void MainComponent::recallMixerState(const juce::var& state)
{
    mixerStateController.recallMixerState(state);
}

std::vector<VellCables::Device> MainComponent::scenesDevicesPresent()
{
    return hardwareController.presentDevices();
}

int MainComponent::scenesHardwareInputs()
{
    return hardwareController.hardwareInputCount();
}

int MainComponent::scenesHardwareOutputs()
{
    return hardwareController.hardwareOutputCount();
}

juce::AudioIODevice* MainComponent::scenesAudioDevice()
{
    return deviceManager.getCurrentAudioDevice();
}

juce::String MainComponent::scenesOutputName(int destinationId)
{
    return engine.ioNames().destinationName(destinationId);
}

void MainComponent::takeScenesPadKit(const juce::var& kit)
{
    engine.samplePads().fromVar(kit);
}

void MainComponent::resetScenesPads()
{
    engine.samplePads().reset();
}
