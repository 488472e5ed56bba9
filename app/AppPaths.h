#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The program's standard places: the two settings files and the data folders under the user's
    application data folder. Nothing is created here.

    Thread: any
*/
struct AppPaths
{
    /** The mixer's settings file ("Tessaro Nomi.settings" in editionDataFolder). */
    juce::File settingsFile;
    /** Application data + "TessaroNomi": markers, logs, themes, channel preset sources. */
    juce::File editionDataFolder;
    /** My Music + "Tessaro-Nomi". */
    juce::File editionMusicFolder;
    /** Application data + "Tessaro": the plug-in lists and the application settings. */
    juce::File productDataFolder;

    static AppPaths get();

    /** The options of the application settings (the language choice). */
    static juce::PropertiesFile::Options appSettingsOptions();

    /** The options of the mixer's settings. */
    static juce::PropertiesFile::Options editionSettingsOptions();

    /** The file that the options name: folder name inside the application data folder, then the
        application name and suffix. (The framework's own choice on this system is a dot folder in
        the home folder, not the desktop's settings folder.) */
    static juce::File settingsFileFor(const juce::PropertiesFile::Options& options);

    /** The application settings file ("Tessaro/Tessaro.settings"). */
    static juce::File appSettingsFile() { return settingsFileFor(appSettingsOptions()); }
};

/** The folders under the user's My Music folder. */
namespace UserFolders
{
/** My Music + "Tessaro-Nomi": presets, plug-in presets, projects. */
juce::File editionMusicFolder();
/** editionMusicFolder + "InstrumentPresets" when set, else + "Presets". */
juce::File presetsFolder(bool instruments);
/** My Music + "Kestrow": recordings and sample pads. */
juce::File sharedMusicFolder();
/** sharedMusicFolder + "Sample Pads". */
juce::File samplePadsFolder();
/** Creates sharedMusicFolder with its "Recording" and "Sample Pads"; true when all three exist. */
bool ensureShared();
} // namespace UserFolders
