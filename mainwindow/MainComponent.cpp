#include "mainwindow/MainComponent.h"

MainComponent::MainComponent()
{
    AudioEngine::setInstance(&engine);
    // A machine without audio hardware still runs the mixer; the device error is not fatal here.
    deviceManager.initialiseWithDefaultDevices(2, 2);
    deviceManager.addAudioCallback(&engine);
    setSize(1400, 800);
}

MainComponent::~MainComponent()
{
    deviceManager.removeAudioCallback(&engine);
    deviceManager.closeAudioDevice();
    AudioEngine::setInstance(nullptr);
}

void MainComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}
