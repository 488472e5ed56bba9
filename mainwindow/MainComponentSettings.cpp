// The main window's settings file.
#include "mainwindow/MainComponent.h"

juce::PropertiesFile* MainComponent::settingsFile()
{
    return settings.get();
}

void MainComponent::saveSettings()
{
    settings.saveIfNeeded();
}
