#pragma once

#include <juce_core/juce_core.h>

/** A fresh folder under the system's temporary folder, deleted with everything in it at the end. */
class TempFolder
{
public:
    TempFolder()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("tessaro-test", "", false))
    {
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    const juce::File folder;
};
