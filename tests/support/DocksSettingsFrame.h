#pragma once

#include "docks/DocksController.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"

/** The settings side of a test's docks frame: the mixer's settings file in a fresh home, written at once
    or left to the delayed save as the main window does. */
struct DocksSettingsFrame : DocksController::Frame
{
    DocksSettingsFrame() { MixerSettingsFile::location(home).getParentDirectory().createDirectory(); }

    juce::PropertiesFile* settingsFile() override { return &settings; }
    void saveSetting(const juce::String& key, const juce::var& value) override
    {
        settings.setValue(key, value);
        settings.saveIfNeeded();
    }
    void storeSetting(const juce::String& key, const juce::var& value) override
    {
        settings.setValue(key, value);
    }

    TempHome home;
    juce::PropertiesFile settings{MixerSettingsFile::location(home), MixerSettingsFile::options()};
};
