#pragma once

#include "plugins/Lv2Catalogue.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <mutex>
#include <vector>

/** The LV2 plug-in format of the mixer. Plug-ins are listed and described from an `Lv2Catalogue`, which
    reads the bundles once per scan (the framework's format reads them again for every search of its
    folders, and the LV2 library warns "Reloading plugin" for each plug-in), files each plug-in by its
    LV2 class and gives its comment as its description. Instances come from the framework's LV2
    format, made afresh after a scan so that plug-ins installed meanwhile can be created.

    Thread: any (the scan's calls on the scanning thread, instances on the message thread)
*/
class Lv2Format : public juce::AudioPluginFormat
{
public:
    /** The format over the folders that a search without folders of its own and the scan child use;
        the framework's folders for LV2 when none are given. */
    explicit Lv2Format(juce::FileSearchPath folders = standardFolders());
    ~Lv2Format() override;

    /** The formats of the mixer, in the framework's order: VST3, then LV2. */
    static void addFormatsTo(juce::AudioPluginFormatManager& manager);
    /** "~/.lv2", then the system's LV2 folders, as the framework searches them. */
    static juce::FileSearchPath standardFolders();

    juce::String getName() const override { return "LV2"; }
    void findAllTypesForFile(juce::OwnedArray<juce::PluginDescription>& results,
                             const juce::String& fileOrIdentifier) override;
    bool fileMightContainThisPluginType(const juce::String& fileOrIdentifier) override;
    juce::String getNameOfPluginFromIdentifier(const juce::String& fileOrIdentifier) override;
    bool pluginNeedsRescanning(const juce::PluginDescription&) override { return true; }
    bool doesPluginStillExist(const juce::PluginDescription& description) override;
    bool canScanForPlugins() const override { return true; }
    bool isTrivialToScan() const override { return true; }
    juce::StringArray searchPathsForPlugins(const juce::FileSearchPath& directoriesToSearch, bool recursive,
                                            bool allowAsync = false) override;
    juce::FileSearchPath getDefaultLocationsToSearch() override { return folders; }

private:
    bool requiresUnblockedMessageThreadDuringCreation(const juce::PluginDescription&) const override
    {
        return false;
    }
    void createPluginInstance(const juce::PluginDescription&, double initialSampleRate, int initialBufferSize,
                              PluginCreationCallback) override;

    /** The catalogue of the last scan, or of `folders` when none ran. Call with `lock` held. */
    Lv2Catalogue& catalogue();

    const juce::FileSearchPath folders;
    std::mutex lock;
    std::unique_ptr<Lv2Catalogue> scanned;
    /** The framework's formats that made instances; a newer one after each scan. The older ones stay,
        as the instances they made may still use their data. */
    std::vector<std::unique_ptr<juce::AudioPluginFormatManager>> makers;
    bool makerStale = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Lv2Format)
};
