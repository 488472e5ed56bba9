#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

struct LilvWorldImpl;

/** The LV2 plug-ins of a set of folders, as one read of their bundles finds them: the plug-ins' URIs,
    and for each the description the mixer lists, with the comment the plug-in gives as its description
    and the class it declares (or the nearest standard class above a class of its own) as its category.
    Every bundle is read once, when the catalogue is made; a later look at the folders is a new
    catalogue.

    Thread: any (one thread at a time)
*/
class Lv2Catalogue
{
public:
    /** Reads every bundle in the folders (not in their sub-folders: a bundle is a folder of its own). */
    explicit Lv2Catalogue(const juce::FileSearchPath& folders);
    ~Lv2Catalogue();

    /** The URIs of every plug-in found, in the order of the URIs. */
    juce::StringArray pluginUris() const;

    /** The plug-in's description; nothing when no bundle holds a plug-in with this URI. */
    std::unique_ptr<juce::PluginDescription> describe(const juce::String& uri) const;

private:
    LilvWorldImpl* world = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Lv2Catalogue)
};
