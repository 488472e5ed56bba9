/*
 * Answers the host's questions about LV2 plug-ins from a catalogue and leaves the making of
 * instances to the framework's own LV2 format. The catalogue is built on first need from the
 * format's folders, and a scan replaces it with one over the folders it is given. A scan also
 * marks the framework's formats as stale, so the next instance comes from a set made after it. One
 * mutex guards the catalogue, the sets of formats and the stale flag.
 */
#include "plugins/Lv2Format.h"

Lv2Format::Lv2Format(juce::FileSearchPath searchFolders) : folders(std::move(searchFolders)) {}

Lv2Format::~Lv2Format() = default;

void Lv2Format::addFormatsTo(juce::AudioPluginFormatManager& manager)
{
    // The manager takes ownership of both objects.
    manager.addFormat(new juce::VST3PluginFormat());
    manager.addFormat(new Lv2Format());
}

juce::FileSearchPath Lv2Format::standardFolders()
{
    // One existing lib64 folder is enough to switch both system folders to lib64; the plain lib
    // folders are then left out.
    const bool wide = juce::File("/usr/lib64/lv2").exists() || juce::File("/usr/local/lib64/lv2").exists();
    return juce::FileSearchPath(wide ? "~/.lv2;/usr/lib64/lv2;/usr/local/lib64/lv2"
                                     : "~/.lv2;/usr/lib/lv2;/usr/local/lib/lv2");
}

Lv2Catalogue& Lv2Format::catalogue()
{
    // The reference is good only while the caller holds the lock, since a scan destroys the old
    // catalogue when it moves the new one in.
    if (scanned == nullptr)
        scanned = std::make_unique<Lv2Catalogue>(folders);
    return *scanned;
}

void Lv2Format::findAllTypesForFile(juce::OwnedArray<juce::PluginDescription>& results,
                                    const juce::String& fileOrIdentifier)
{
    std::lock_guard<std::mutex> guard(lock);
    if (auto d = catalogue().describe(fileOrIdentifier))
        results.add(d.release());
}

bool Lv2Format::fileMightContainThisPluginType(const juce::String& fileOrIdentifier)
{
    // An LV2 plug-in is named by a URI: a scheme of a letter and letters, digits, "+", "-" or ".",
    // then ":".
    const int colon = fileOrIdentifier.indexOfChar(':');
    // No colon gives -1 and a leading colon 0, and both fail here: "/usr/lib/a.so" is refused,
    // while "urn:x" has its colon at 3 and the scheme "urn".
    if (colon < 1 || !juce::CharacterFunctions::isLetter(fileOrIdentifier[0]))
        return false;
    return fileOrIdentifier.substring(0, colon).containsOnly(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.");
}

juce::String Lv2Format::getNameOfPluginFromIdentifier(const juce::String& fileOrIdentifier)
{
    return fileOrIdentifier;
}

bool Lv2Format::doesPluginStillExist(const juce::PluginDescription& description)
{
    std::lock_guard<std::mutex> guard(lock);
    return catalogue().describe(description.fileOrIdentifier) != nullptr;
}

juce::StringArray Lv2Format::searchPathsForPlugins(const juce::FileSearchPath& directoriesToSearch, bool,
                                                   bool)
{
    // A new look at the folders reads each bundle once.
    auto fresh = std::make_unique<Lv2Catalogue>(directoriesToSearch);
    // The bundles are read before the lock is taken, so lookups in the old catalogue need not wait
    // for the disk. The URIs have to be taken before the move empties `fresh`.
    auto uris = fresh->pluginUris();
    std::lock_guard<std::mutex> guard(lock);
    scanned = std::move(fresh);
    makerStale = true;
    return uris;
}

void Lv2Format::createPluginInstance(const juce::PluginDescription& description, double initialSampleRate,
                                     int initialBufferSize, PluginCreationCallback callback)
{
    juce::AudioPluginFormat* maker = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (makerStale || makers.empty())
        {
            auto formats = std::make_unique<juce::AudioPluginFormatManager>();
            formats->addDefaultFormats();
            makers.push_back(std::move(formats));
            makerStale = false;
        }
        // `maker` stays valid after the lock is released: no manager is removed from `makers`, and
        // growth of the vector moves only the pointers to them. It stays null when the framework's
        // default formats hold no LV2.
        for (auto* f : makers.back()->getFormats())
            if (f->getName() == getName())
                maker = f;
    }
    if (maker == nullptr)
    {
        callback(nullptr, "The LV2 format is not available.");
        return;
    }
    // The framework's format makes an LV2 instance straight away on the message thread, where this
    // runs: its asynchronous form would post the work behind a caller that may be waiting for it.
    juce::String error;
    auto instance =
        maker->createInstanceFromDescription(description, initialSampleRate, initialBufferSize, error);
    callback(std::move(instance), error);
}
