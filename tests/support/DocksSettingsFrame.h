#pragma once

#include "app/SettingsFile.h"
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
    /** The window's settings file, as the controllers that are given it see it; `settings` is its open
        file. */
    SettingsFile windowSettings{MixerSettingsFile::location(home), MixerSettingsFile::options()};
    juce::PropertiesFile& settings = *windowSettings.get();
};

/** A docks frame with nothing around the docks: a plain component as the window, which lays out
    nothing. */
struct PlainDocksFrame : DocksSettingsFrame
{
    juce::Component& docksFrameComponent() override { return window; }
    void relayoutDocks() override {}

    juce::Component window;
};
