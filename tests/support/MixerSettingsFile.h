#pragma once

#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

/** The mixer's settings file in a temporary home, read and written as the main window keeps it. */
namespace MixerSettingsFile
{
inline juce::File location(const TempHome& home)
{
    return home.data().getChildFile("Tessaro Nomi.settings");
}

inline juce::PropertiesFile::Options options()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

/** Writes the values before a main component reads them. */
inline void write(const TempHome& home, const juce::StringPairArray& values)
{
    location(home).getParentDirectory().createDirectory();
    juce::PropertiesFile settings(location(home), options());
    for (auto& key : values.getAllKeys())
        settings.setValue(key, values[key]);
    ASSERT_TRUE(settings.save());
}

/** The value as the file on disk holds it now. */
inline juce::String saved(const TempHome& home, const juce::String& key)
{
    juce::PropertiesFile file(location(home), options());
    return file.getValue(key);
}
} // namespace MixerSettingsFile
