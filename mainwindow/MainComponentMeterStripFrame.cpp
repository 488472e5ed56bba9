// What the Meter Strip's controller asks of the main window: its settings and the layout that makes
// room for the docked form under the strips.
#include "mainwindow/MainComponent.h"

void MainComponent::saveMeterStripSetting(const juce::String& key, const juce::var& value)
{
    saveSetting(key, value);
}

void MainComponent::meterStripDockChanged()
{
    layoutColumns();
    layoutStrips(true);
}
