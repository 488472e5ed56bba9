/*
 * Fills the user's music folder from the embedded resources and picks the project to open at
 * start. Effect presets are handled first on each run, then an existing default project is looked
 * up, and a finished earlier installation ends the run there. Otherwise presets from the edition's
 * data folder are copied before the embedded ones, and a log and, on success, a marker are written
 * last. Existence checks before each write keep the user's own files.
 */
#include "app/Defaults.h"

#include "app/AppPaths.h"
#include "app/Resources.h"
#include "platform/FileReplace.h"

namespace
{
// One embedded resource; data is only pointed to and never freed here, and callers skip entries
// with null data or no size.
struct Entry
{
    juce::String fileName;
    const char* data = nullptr;
    int size = 0;
};

juce::Array<Entry> entries()
{
    juce::Array<Entry> list;
    for (const char* name : Resources::names())
    {
        Entry e;
        e.fileName = juce::String::fromUTF8(Resources::fileNameOf(name));
        e.data = Resources::getNamed(name, e.size);
        list.add(e);
    }
    return list;
}

bool writeData(const juce::File& target, const Entry& e)
{
    return target.getParentDirectory().createDirectory().wasOk() &&
           FileReplace::write(target, e.data, (size_t) e.size).wasOk();
}
} // namespace

int Defaults::countPresets(const juce::File& folder)
{
    if (!folder.isDirectory())
        return 0;
    return folder.getNumberOfChildFiles(juce::File::findFiles, "*.plist");
}

void Defaults::copyAbsentPresets(const juce::File& source, const juce::File& target)
{
    if (!source.isDirectory())
        return;
    target.createDirectory();
    for (const auto& file : source.findChildFiles(juce::File::findFiles, false, "*.plist"))
    {
        const auto copy = target.getChildFile(file.getFileName());
        // Anything with that name blocks the copy, even a folder.
        if (!copy.exists())
            FileReplace::copy(file, copy);
    }
}

void Defaults::installFactoryFxPresets()
{
    const auto folder = UserFolders::editionMusicFolder().getChildFile("Plug-In Presets");
    // Listed once before the loop, so a folder created for an effect's first preset does not hold
    // back its remaining ones.
    juce::StringArray existing;
    if (folder.isDirectory())
        for (const auto& f : folder.findChildFiles(juce::File::findDirectories, false))
            existing.add(f.getFileName());

    for (const auto& e : entries())
    {
        const auto& name = e.fileName;
        if (!name.startsWith("FX_") || !name.endsWithIgnoreCase(".vellfxpreset") || !name.contains("__"))
            continue;
        const auto middle = name.substring(3, name.length() - juce::String(".vellfxpreset").length());
        // "FX_Echo__Warm.vellfxpreset" has the middle "Echo__Warm" and becomes
        // "Echo/Warm.vellfxpreset". The split is at the first "__", so a preset name may contain
        // another; a middle without one gives an empty preset and is skipped.
        const auto effect = middle.upToFirstOccurrenceOf("__", false, false);
        const auto preset = middle.fromFirstOccurrenceOf("__", false, false);
        if (e.data == nullptr || e.size <= 0 || effect.isEmpty() || preset.isEmpty() ||
            existing.contains(effect))
            continue;
        writeData(folder.getChildFile(effect).getChildFile(preset + ".vellfxpreset"), e);
    }
}

void Defaults::install(juce::File& startProject)
{
    installFactoryFxPresets();

    const auto paths = AppPaths::get();
    const auto music = UserFolders::editionMusicFolder();
    const auto marker = paths.editionDataFolder.getChildFile("defaults_installed");
    const bool installed = marker.existsAsFile();
    const auto all = entries();

    // Done before the early return, so an existing project is offered on ordinary starts too. With
    // several matches the last one wins.
    for (const auto& e : all)
        if (e.fileName.endsWithIgnoreCase(".vellnomi") && music.getChildFile(e.fileName).existsAsFile())
            startProject = music.getChildFile(e.fileName);

    const auto presets = music.getChildFile("Presets");
    // Past this point the run is either a first one or a repeat because the presets are gone. A
    // project deleted while presets remain is therefore not written again.
    if (installed && countPresets(presets) > 0)
        return;

    presets.createDirectory();
    // These copies come before the embedded presets, so on equal names the data folder's version
    // stays.
    copyAbsentPresets(paths.editionDataFolder.getChildFile("ChannelPresets"), presets);
    copyAbsentPresets(paths.editionDataFolder.getChildFile("InstrumentPresets"),
                      music.getChildFile("InstrumentPresets"));

    for (const auto& e : all)
    {
        if (e.data == nullptr || e.size <= 0)
            continue;
        if (e.fileName.endsWithIgnoreCase(".plist"))
        {
            const auto target = presets.getChildFile(e.fileName);
            if (!target.existsAsFile())
                writeData(target, e);
        }
        else if (e.fileName.endsWithIgnoreCase(".vellnomi"))
        {
            const auto target = music.getChildFile(e.fileName);
            // A project counts when it was written just now, or when it is already there on a run
            // without the marker.
            if ((!target.existsAsFile() && writeData(target, e)) || (!installed && target.existsAsFile()))
                startProject = target;
        }
    }

    paths.editionDataFolder.createDirectory();
    const int n = countPresets(presets);
    const juce::String log = "Music folder: " + music.getFullPathName() + "\n" +
                             "Presets folder exists: " + (presets.isDirectory() ? "yes" : "NO") + "\n" +
                             "Presets now in the folder: " + juce::String(n) + "\n" +
                             "Healing run: " + (installed ? "yes" : "no") + "\n";
    FileReplace::writeText(paths.editionDataFolder.getChildFile("defaults_install_log.txt"), log, true);
    // With no presets in place the marker is not written, so the next start goes through the
    // installation again.
    if (n > 0)
        FileReplace::writeText(marker, "1", false);
}
