// The main window's scene state is the mixer state controller's: the window's names forward to it, and
// the window lends it the strips, which the channels controller places.
#include "mainwindow/MainComponent.h"

#include "strip/ChannelStrip.h"

juce::var MainComponent::getMixerState(bool full)
{
    return mixerStateController.getMixerState(full);
}

juce::String MainComponent::mixerStateJson()
{
    return mixerStateController.mixerStateJson();
}

bool MainComponent::sceneChangesHardware(const juce::var& state)
{
    return mixerStateController.sceneChangesHardware(state);
}

int MainComponent::beginSceneFade()
{
    return mixerStateController.beginSceneFade();
}

void MainComponent::endSceneFade(int generation)
{
    mixerStateController.endSceneFade(generation);
}

void MainComponent::fadeOutThenRemove(const std::vector<ChannelStrip*>& leaving, std::function<void()> done)
{
    mixerStateController.fadeOutThenRemove(leaving, std::move(done));
}

void MainComponent::applyMixerState(const juce::var& state)
{
    mixerStateController.applyMixerState(state);
}

void MainComponent::applyHardwareRequest(const NewSceneRequest& request)
{
    mixerStateController.applyHardwareRequest(request);
}

void MainComponent::dropMissingHardwarePorts()
{
    mixerStateController.dropMissingHardwarePorts();
}
