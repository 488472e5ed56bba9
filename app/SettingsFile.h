#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** A window's settings file, opened on first use and asked again after an open that failed; the
    controllers of the window are given it as they are made and keep their choices in it. The window
    holds it before any of them, so it outlives them all. Its calls can be overridden, so that a test
    can take the file away or hear what is written. Thread: message */
class SettingsFile
{
public:
    /** The settings file of this edition of the program (`AppPaths::editionSettingsOptions`). */
    SettingsFile();
    /** The file at that place, read and written with those options. */
    SettingsFile(juce::File file, juce::PropertiesFile::Options options);
    virtual ~SettingsFile() = default;

    /** The open file; null while its folder cannot be made. */
    virtual juce::PropertiesFile* get();
    /** Sets a key and writes the file at once. */
    virtual void save(const juce::String& key, const juce::var& value);
    /** Sets a key and leaves it to the next write. */
    virtual void store(const juce::String& key, const juce::var& value);
    /** Writes what is not written yet. */
    void saveIfNeeded();

private:
    bool edition = false;
    juce::File place;
    juce::PropertiesFile::Options options;
    std::unique_ptr<juce::PropertiesFile> file;

    JUCE_DECLARE_NON_COPYABLE(SettingsFile)
};
