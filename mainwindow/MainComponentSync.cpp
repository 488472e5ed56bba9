// The tempo sync names the sync controller carries out, and its way into this window.
#include "mainwindow/MainComponent.h"

juce::PopupMenu MainComponent::syncMenu(const juce::Array<juce::MidiDeviceInfo>& inputs)
{
    return syncController.syncMenu(inputs);
}

void MainComponent::chooseSyncItem(int r, const juce::Array<juce::MidiDeviceInfo>& inputs)
{
    syncController.chooseSyncItem(r, inputs);
}

void MainComponent::showSyncMenu(juce::Component* target)
{
    syncController.showSyncMenu(target);
}

void MainComponent::setClockPort(const juce::String& value, bool save)
{
    syncController.setClockPort(value, save);
}

void MainComponent::installSyncIndicator()
{
    syncController.installSyncIndicator();
    addAndMakeVisible(syncIndicator);
}

void MainComponent::updateSyncIndicator()
{
    syncController.updateSyncIndicator();
}
