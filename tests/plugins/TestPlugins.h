#pragma once

#include "plugins/OutOfProcessScanner.h"
#include "plugins/PluginHost.h"
#include "support/TempFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The tests' own VST3 plug-in as built, installed under names of the tests' choice, and scans of a
    folder through a host's known list (and so through its out-of-process scanner). */
namespace TestPlugins
{
/** The bundle folder the build made ("TessaroTestGain.vst3"). */
inline juce::File builtBundle()
{
    return juce::File(TESSARO_TEST_VST3).getParentDirectory().getParentDirectory().getParentDirectory();
}

/** Copies the built bundle into the folder as "<name>.vst3", its module renamed to match. */
inline juce::File install(const juce::File& folder, const juce::String& name)
{
    const auto bundle = folder.getChildFile(name + ".vst3");
    bundle.deleteRecursively();
    folder.createDirectory();
    builtBundle().copyDirectoryTo(bundle);
    const auto arch = bundle.getChildFile("Contents").getChildFile("x86_64-linux");
    arch.getChildFile("TessaroTestGain.so").moveFileTo(arch.getChildFile(name + ".so"));
    return bundle;
}

/** The scanner settings of a test's host: the scan child is this build's program (the test binary is
    none), with the given hang limit. */
inline OutOfProcessScanner::Settings scanSettings(double silenceSeconds = 30.0)
{
    OutOfProcessScanner::Settings settings;
    settings.program = juce::File(TESSARO_APP_PATH);
    settings.limits.silenceSeconds = silenceSeconds;
    return settings;
}

/** Scans every VST3 file of the folder into the host's known list, as the Plug-In Manager's scan does,
    and brings the host's lists up to date. */
inline void scanFolder(PluginHost& host, const juce::File& folder, const juce::File& deadMansPedal = {})
{
    host.ensureLoaded();
    juce::AudioPluginFormat* vst3 = nullptr;
    for (auto* f : host.formats().getFormats())
        if (f->getName() == "VST3")
            vst3 = f;
    if (vst3 == nullptr)
        return;
    {
        juce::PluginDirectoryScanner scanner(host.knownPlugins(), *vst3,
                                             juce::FileSearchPath(folder.getFullPathName()), true,
                                             deadMansPedal, false);
        juce::String name;
        while (scanner.scanNextFile(true, name))
        {
        }
    }
    host.saveKnownList();
    host.rebuildLists();
}

/** The id of the known plug-in whose file is in the bundle of that name; 0 for none. */
inline int idOfBundle(const PluginHost& host, const juce::String& bundleName)
{
    for (int id : host.knownIds())
        if (const auto* d = host.describe(id);
            d != nullptr && d->fileOrIdentifier.contains(bundleName + ".vst3"))
            return id;
    return 0;
}
/** A host of a test's own: over a temporary folder, scanning with `scanSettings`. A test's mixer is lent
    it, so the mixer's hosted inserts are made by it. */
struct OwnHost
{
    TempFolder data;
    PluginHost host{data.folder, scanSettings()};
};

/** A host (made with `scanSettings`) with the tests' gain plug-in scanned in; emptied again at the end. */
struct ScannedGain
{
    explicit ScannedGain(PluginHost& into) : host(into)
    {
        install(plugs.folder, "TessaroTestGain");
        scanFolder(host, plugs.folder);
        id = idOfBundle(host, "TessaroTestGain");
    }
    ~ScannedGain() { host.clearKnownPlugins(); }

    PluginHost& host;
    TempFolder plugs;
    int id = 0;
};
} // namespace TestPlugins
