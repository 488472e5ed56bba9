#pragma once

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <optional>

/** Writes text into a file, creating its folders. */
inline void writeFile(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText(text, false, false, "\n");
}

/** A fresh home folder for one test: HOME points at it, XDG_CONFIG_HOME at its ".config" and
    XDG_STATE_HOME at its ".local/state", all restored at the end, so everything the program keeps per user
   lands in the temporary folder. */
class TempHome
{
public:
    TempHome()
    {
        const auto path = temp.folder.getFullPathName().toStdString();
        home.emplace("HOME", path.c_str());
        moveConfig(".config");
        state.emplace("XDG_STATE_HOME", (path + "/.local/state").c_str());
    }

    juce::File file(const juce::String& relativePath) const { return temp.folder.getChildFile(relativePath); }

    /** Points XDG_CONFIG_HOME at this child of the home instead of ".config", as a user may, and
        returns it. */
    juce::File moveConfig(const juce::String& relativePath)
    {
        configFolder = file(relativePath);
        config.emplace("XDG_CONFIG_HOME", configFolder.getFullPathName().toRawUTF8());
        return configFolder;
    }

    /** Makes the child folder and names it in the config folder's user-dirs.dirs as the desktop does
        (key="$HOME/relativePath"), replacing what the file said; returns the folder. */
    juce::File nameDesktopFolder(const juce::String& key, const juce::String& relativePath) const
    {
        const auto folder = file(relativePath);
        folder.createDirectory();
        writeFile(configFolder.getChildFile("user-dirs.dirs"), key + "=\"$HOME/" + relativePath + "\"\n");
        return folder;
    }

    juce::File music() const { return file("Music/Tessaro-Nomi"); }
    juce::File data() const { return configFolder.getChildFile("TessaroNomi"); }

    const juce::File& folder() const noexcept { return temp.folder; }

private:
    TempFolder temp;
    juce::File configFolder;
    std::optional<ScopedEnvironment> home, config, state;
};
