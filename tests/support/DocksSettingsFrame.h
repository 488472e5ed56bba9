#pragma once

#include "app/SettingsFile.h"
#include "support/CountedLayout.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"

/** The settings side of the window a test's docks sit in: the mixer's settings file in a fresh home, written
    at once or left to the delayed save as the main window does, and the layout the docks ask for. */
struct DocksSettingsFrame
{
    DocksSettingsFrame() { MixerSettingsFile::location(home).getParentDirectory().createDirectory(); }

    juce::PropertiesFile* settingsFile() { return &settings; }
    void saveSetting(const juce::String& key, const juce::var& value)
    {
        settings.setValue(key, value);
        settings.saveIfNeeded();
    }
    void storeSetting(const juce::String& key, const juce::var& value) { settings.setValue(key, value); }

    TempHome home;
    /** The window's settings file, as the controllers that are given it see it; `settings` is its open
        file. */
    SettingsFile windowSettings{MixerSettingsFile::location(home), MixerSettingsFile::options()};
    juce::PropertiesFile& settings = *windowSettings.get();
    /** The window's layout as the docks ask for it again; `placed` counts the columns placed again. */
    CountedLayout docksLayout;
};

/** A window with nothing around the docks: a plain component as its content. */
struct PlainDocksFrame : DocksSettingsFrame
{
    juce::Component window;
};
