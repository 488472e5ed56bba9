#pragma once

#include "app/SettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>

/** A controller's settings file at a place of the test's own, which the test can take away from then on
    (`present`, the controller then sees none) and which counts the keys written at once. */
class TestSettingsFile : public SettingsFile
{
public:
    explicit TestSettingsFile(const juce::File& place, juce::PropertiesFile::Options options = {})
        : SettingsFile(place, std::move(options))
    {
    }

    juce::PropertiesFile* get() override { return present ? SettingsFile::get() : nullptr; }
    void save(const juce::String& key, const juce::var& value) override
    {
        ++saves;
        SettingsFile::save(key, value);
    }

    /** The open file, as the test reads and writes it beside the controller; made on first use. */
    juce::PropertiesFile& file() { return *SettingsFile::get(); }

    bool present = true;
    int saves = 0;
};

/** A settings file that cannot be opened: its folder would be inside a device file. */
class MissingSettingsFile : public SettingsFile
{
public:
    MissingSettingsFile() : SettingsFile(juce::File("/dev/null/settings.xml"), {}) {}
};

/** One more controller's way to a settings file the test holds, which the test can take away from that
    controller alone (`present`). */
class SettingsFileView : public SettingsFile
{
public:
    explicit SettingsFileView(SettingsFile& seen) : SettingsFile({}, {}), shared(seen) {}

    juce::PropertiesFile* get() override { return present ? shared.get() : nullptr; }

    bool present = true;

private:
    SettingsFile& shared;
};
