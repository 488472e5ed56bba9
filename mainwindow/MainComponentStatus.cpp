// The status widgets' feeding is the meters controller's; these names stay the window's.
#include "mainwindow/MainComponent.h"

// Passes CPU meter calls on to metersController, and offers the window's audio device, its load
// and its settings under names of their own.
void MainComponent::installCpuMeterHooks()
{
    metersController.installCpuMeterHooks();
}

float MainComponent::engineLoad()
{
    return metersController.engineLoad();
}

int MainComponent::xrunCount()
{
    return metersController.xrunCount();
}

CpuMeter::Snapshot MainComponent::cpuSnapshot()
{
    return metersController.cpuSnapshot();
}

void MainComponent::refreshCpuMeter()
{
    metersController.refreshCpuMeter();
}

// Null when no device is open, so callers must check; deviceManager keeps ownership.
juce::AudioIODevice* MainComponent::metersAudioDevice()
{
    return deviceManager.getCurrentAudioDevice();
}

// A proportion, not a percentage: 0.5 is half the available time.
double MainComponent::metersDeviceCpuUsage()
{
    return deviceManager.getCpuUsage();
}

void MainComponent::saveMetersSetting(const juce::String& key, const juce::var& value)
{
    saveSetting(key, value);
}
