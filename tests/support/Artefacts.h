#pragma once

#include <juce_graphics/juce_graphics.h>

/** Images for people to look at, in the test-artefact folder ("name" may hold subfolders, made as
    needed). The file written, or no file when it could not be written. */
inline juce::File saveArtefact(const juce::Image& image, const juce::String& name)
{
    auto file = juce::File(TESSARO_ARTEFACT_DIR).getChildFile(name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    {
        juce::FileOutputStream out(file);
        if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, out))
            return {};
        out.flush();
        if (out.getStatus().failed())
            return {};
    }
    return file;
}
