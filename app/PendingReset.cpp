/*
 * Carries out a reset asked for during an earlier run: a small text file holds a bit mask, and
 * each bit selects items to set aside in a backup folder. The settings file is copied there first
 * and then loses the chosen keys, while the other items are moved whole. A failure doesn't stop
 * the rest; its bits are collected and written back as a new request. This has to run before
 * anything opens the settings, since the file is rewritten on disk.
 */
#include "app/PendingReset.h"

#include "engine/OutsideXml.h"
#include "platform/FileReplace.h"
#include "platform/OutsideFile.h"

namespace
{
// Setting names that belong to the hardware item. The settings item leaves them alone, so a new
// hardware key must be added here or a plain settings reset removes it.
const char* const hardwareKeys[] = {
    "audioDeviceState", "hardwareSetup",     "ioNames",  "namesFollowHardware",
    "defaultMasterOut", "midiDisabledPorts", "clockPort"};

bool isHardwareKey(const juce::String& key)
{
    for (const char* k : hardwareKeys)
        if (key == k)
            return true;
    return false;
}

juce::File freeBackupFolder(const juce::File& parent, juce::int64 requestTime)
{
    const auto base = "Tessaro Reset " + juce::Time(requestTime).formatted("%Y-%m-%d %H-%M-%S");
    auto folder = parent.getChildFile(base);
    // Two resets within the same second get separate folders: the second name ends in " 2", the
    // next in " 3".
    for (int n = 2; folder.exists(); ++n)
        folder = parent.getChildFile(base + " " + juce::String(n));
    return folder;
}
} // namespace

bool PendingReset::moveItem(const juce::File& source, const juce::File& backup,
                            const juce::String& relativeName, juce::StringArray& log)
{
    // Nothing to move counts as success, so an absent item is not requested again at the next
    // start.
    if (source.getFullPathName().isEmpty() || !source.exists())
        return true;

    const auto target = backup.getChildFile(relativeName);
    // Names such as "Music/Presets" need their parent folder in the backup before the move.
    target.getParentDirectory().createDirectory();
    // A rename, else a checked copy after which the source goes: never a source removed after a copy
    // that a full disk cut short.
    const bool ok = FileReplace::move(source, target).wasOk();
    log.add((ok ? "moved  " : "FAILED ") + source.getFullPathName());
    return ok;
}

bool PendingReset::resetSettingsFile(const juce::File& file, int mask, const juce::File& backup,
                                     juce::StringArray& log)
{
    // 103 is 1 + 2 + 4 + 32 + 64: settings, hardware, key commands, scenes and sample pad kits,
    // the items that own keys in this file. With other bits alone the file is neither copied nor
    // changed.
    if (file.getFullPathName().isEmpty() || !file.existsAsFile() || (mask & 103) == 0)
        return true;

    const auto copy = backup.getChildFile(file.getFileName());
    copy.getParentDirectory().createDirectory();
    // The copy must succeed before any key is removed, because removed keys survive only there.
    if (FileReplace::copy(file, copy).failed())
    {
        log.add("FAILED " + file.getFullPathName());
        return false;
    }
    log.add("copied " + file.getFullPathName());

    auto document = OutsideXml::parse(file);
    if (document == nullptr)
    {
        // Single keys can't be picked out of a file that doesn't parse, so it is dropped only when
        // the settings item itself was chosen.
        if ((mask & settings) != 0)
            file.deleteFile();
        return true;
    }

    for (auto* child = document->getFirstChildElement(); child != nullptr;)
    {
        // Fetched before the removal, which deletes the child and its link to the next one.
        auto* next = child->getNextElement();
        const auto key = child->getStringAttribute("name");
        // Mask 2 removes "audioDeviceState" but keeps "keyCommands"; mask 1 does neither, yet
        // removes all remaining entries, including "recentFiles" and "samplePads". Those two can
        // also go by their own bits, 32 and 64.
        const bool remove =
            (isHardwareKey(key) && (mask & hardware) != 0) ||
            ((key == "keyCommands" || key == "faderKeyMap") && (mask & keyCommands) != 0) ||
            (!isHardwareKey(key) && key != "keyCommands" && key != "faderKeyMap" && (mask & settings) != 0) ||
            (key == "recentFiles" && (mask & scenes) != 0) ||
            (key == "samplePads" && (mask & samplePadKits) != 0);
        if (remove)
            document->removeChildElement(child, true);
        child = next;
    }
    return FileReplace::writeText(file, document->toString(), false).wasOk();
}

PendingReset::Outcome PendingReset::perform(const AppPaths& paths, int mask, juce::int64 requestTime)
{
    Outcome outcome;
    // Keeps the eight item bits; a mask of 256 becomes 0 and leaves no backup folder behind.
    mask &= 0xff;
    if (mask == 0)
        return outcome;

    const auto music = paths.editionMusicFolder;
    const auto data = paths.editionDataFolder;
    const auto backup = freeBackupFolder(music.getParentDirectory(), requestTime);
    backup.createDirectory();
    outcome.backup = backup;

    juce::StringArray log;
    auto move = [&](int item, const juce::File& source, const juce::String& name)
    {
        // A failed move only marks its item, and the remaining moves still run.
        if (!moveItem(source, backup, name, log))
            outcome.failedItems |= item;
    };

    // One failure here concerns every chosen item with keys in the file: for mask 17 it marks 17 &
    // 103 = 1, and the presets bit stays clear.
    if (!resetSettingsFile(paths.settingsFile, mask, backup, log))
        outcome.failedItems |= mask & 103;

    if ((mask & settings) != 0)
    {
        move(settings, data.getChildFile("Themes"), "Themes");
        move(settings, data.getChildFile("startup_sound_off"), "startup_sound_off");
    }
    if ((mask & pluginScanner) != 0)
    {
        const auto folder =
            paths.productDataFolder.getFullPathName().isNotEmpty() ? paths.productDataFolder : data;
        move(pluginScanner, folder.getChildFile("KnownPlugins.xml"), "KnownPlugins.xml");
        move(pluginScanner, folder.getChildFile("PluginPrefs.xml"), "PluginPrefs.xml");
    }
    if ((mask & presets) != 0)
    {
        // "InstrumentPresets" exists under both the music and the data folder; the prefixes
        // "Music/" and "App/" keep the two apart in the backup.
        for (const char* name : {"Presets", "InstrumentPresets", "Plug-In Presets"})
            move(presets, music.getChildFile(name), juce::String("Music/") + name);
        for (const char* name : {"ChannelPresets", "InstrumentPresets"})
            move(presets, data.getChildFile(name), juce::String("App/") + name);
    }
    if ((mask & scenes) != 0)
    {
        // Takes only scene files directly in the music folder, not those in subfolders.
        if (music.isDirectory())
            for (const auto& file :
                 music.findChildFiles(juce::File::findFiles, false, "*.tessaro;*.vellnomi"))
                move(scenes, file, "Music/" + file.getFileName());
        move(scenes, data.getChildFile("SceneTemplates"), "SceneTemplates");
    }
    if ((mask & samplePadKits) != 0)
        move(samplePadKits, music.getChildFile("Sample Pads"), "Music/Sample Pads");
    if ((mask & recordings) != 0)
        move(recordings, music.getChildFile("Recording"), "Music/Recording");

    if ((mask & (presets | scenes)) != 0)
        data.getChildFile("defaults_installed").deleteFile();

    FileReplace::writeText(backup.getChildFile("ResetLog.txt"), log.joinIntoString("\n") + "\n", true);
    return outcome;
}

void PendingReset::runRequested(const AppPaths& paths)
{
    const auto request = paths.editionDataFolder.getChildFile(requestFileName);
    if (!request.existsAsFile())
        return;

    // Text that doesn't start with a number reads as 0, which makes the reset do nothing.
    const int mask = OutsideFile::readText(request, OutsideFile::Kind::settings).trim().getIntValue();
    // Deleted before the work starts, so a reset that ends the program midway is not repeated at
    // each start.
    request.deleteFile();
    const auto outcome = perform(paths, mask, juce::Time::currentTimeMillis());
    // What could not be moved is asked for again, so the next start tries once more.
    if (outcome.failedItems != 0)
        FileReplace::writeText(request, juce::String(outcome.failedItems), false);
}
