// The window's settings file and the two ways its keys are written.
#include "app/SettingsFile.h"

#include "app/AppPaths.h"
#include "engine/OutsideXml.h"

SettingsFile::SettingsFile() : edition(true) {}

SettingsFile::SettingsFile(juce::File at, juce::PropertiesFile::Options withOptions)
    : place(std::move(at)), options(std::move(withOptions))
{
}

juce::PropertiesFile* SettingsFile::get()
{
    if (file != nullptr)
        return file.get();
    // The edition's place is found at the open, as the user's folders stand then.
    if (edition)
    {
        options = AppPaths::editionSettingsOptions();
        place = AppPaths::settingsFileFor(options);
    }
    if (place.getParentDirectory().createDirectory())
    {
        // The framework's own reader of settings files cannot be given a damaged one.
        OutsideXml::prepareForFramework(place);
        file = std::make_unique<juce::PropertiesFile>(place, options);
    }
    return file.get();
}

void SettingsFile::save(const juce::String& key, const juce::var& value)
{
    if (auto* s = get())
    {
        s->setValue(key, value);
        s->saveIfNeeded();
    }
}

void SettingsFile::store(const juce::String& key, const juce::var& value)
{
    if (auto* s = get())
        s->setValue(key, value);
}

void SettingsFile::saveIfNeeded()
{
    if (auto* s = get())
        s->saveIfNeeded();
}
