#pragma once

#include <juce_core/juce_core.h>

/** A fresh folder under the system's temporary folder, deleted with everything in it at the end. */
class TempFolder
{
public:
    TempFolder()
        // A unique name: tests run as parallel processes, and a shared name would let one delete
        // another's files.
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("tessaro-test-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    const juce::File folder;
};
