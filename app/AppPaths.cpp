/*
 * Puts together the program's file locations from the base folders that StandardFolders supplies.
 * Both settings files go through the same options helper and the same path rule in
 * settingsFileFor, so the options and the file path cannot drift apart. The paths are worked out
 * again on each call and nothing is cached. All of this only composes paths, except ensureShared,
 * which creates folders and then reports whether they exist.
 */
#include "app/AppPaths.h"

#include "platform/StandardFolders.h"

namespace
{
// Holds everything the two settings files have in common; they differ only in application name and
// folder. Changing either string moves the file, and settings saved at the old path are no longer
// found.
juce::PropertiesFile::Options options(const char* applicationName, const char* folderName)
{
    juce::PropertiesFile::Options o;
    o.applicationName = applicationName;
    o.filenameSuffix = ".settings";
    o.folderName = folderName;
    // JUCE uses this field only on macOS, where it expects it to be set.
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    // Changes are collected and written about three seconds after they are made, so a burst of
    // changes costs one write.
    o.millisecondsBeforeSaving = 3000;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    // Without a process lock, reads and writes of the file are not coordinated between several
    // running copies of the program.
    o.processLock = nullptr;
    return o;
}
} // namespace

juce::PropertiesFile::Options AppPaths::appSettingsOptions()
{
    return options("Tessaro", "Tessaro");
}

juce::PropertiesFile::Options AppPaths::editionSettingsOptions()
{
    return options("Tessaro Nomi", "TessaroNomi");
}

// Builds base folder / folderName / applicationName + suffix. The suffix already contains its dot,
// so none is added here. Anyone opening a PropertiesFile from the same options must pass this file
// explicitly, because JUCE's own default location differs.
juce::File AppPaths::settingsFileFor(const juce::PropertiesFile::Options& o)
{
    return StandardFolders::applicationData()
        .getChildFile(o.folderName)
        .getChildFile(o.applicationName + o.filenameSuffix);
}

// Returns a snapshot by value. The settings file comes from the edition's options and ends up in
// editionDataFolder only because the folder name there is spelled the same as here; the two
// strings must be changed together.
AppPaths AppPaths::get()
{
    const auto data = StandardFolders::applicationData();
    AppPaths p;
    p.settingsFile = settingsFileFor(editionSettingsOptions());
    p.editionDataFolder = data.getChildFile("TessaroNomi");
    p.editionMusicFolder = UserFolders::editionMusicFolder();
    p.productDataFolder = data.getChildFile("Tessaro");
    return p;
}

juce::File UserFolders::editionMusicFolder()
{
    return StandardFolders::music().getChildFile("Tessaro-Nomi");
}

// Instrument presets and the other presets live in sibling folders, so a file of the same name can
// exist in both.
juce::File UserFolders::presetsFolder(bool instruments)
{
    return editionMusicFolder().getChildFile(instruments ? "InstrumentPresets" : "Presets");
}

juce::File UserFolders::sharedMusicFolder()
{
    return StandardFolders::music().getChildFile("Kestrow");
}

juce::File UserFolders::samplePadsFolder()
{
    return sharedMusicFolder().getChildFile("Sample Pads");
}

// Can be called repeatedly: existing folders are left as they are.
bool UserFolders::ensureShared()
{
    const auto shared = sharedMusicFolder();
    // The parent is made first and the results of the three calls are not looked at; the check at
    // the end decides instead.
    shared.createDirectory();
    shared.getChildFile("Recording").createDirectory();
    shared.getChildFile("Sample Pads").createDirectory();
    // Tests what is on disk rather than what the calls returned, so folders that were there before
    // count as success. A plain file occupying one of the names gives false.
    return shared.isDirectory() && shared.getChildFile("Recording").isDirectory() &&
           shared.getChildFile("Sample Pads").isDirectory();
}
