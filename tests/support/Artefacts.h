#pragma once

#include <juce_graphics/juce_graphics.h>

/** Images for people to look at, in the test-artefact folder. */
inline juce::File saveArtefact(const juce::Image& image, const juce::String& name)
{
    const juce::File folder(TESSARO_ARTEFACT_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile(name + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}
