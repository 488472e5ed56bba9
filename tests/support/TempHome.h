#pragma once

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <optional>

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
        config.emplace("XDG_CONFIG_HOME", (path + "/.config").c_str());
        state.emplace("XDG_STATE_HOME", (path + "/.local/state").c_str());
    }

    juce::File file(const juce::String& relativePath) const { return temp.folder.getChildFile(relativePath); }

    /** Points XDG_CONFIG_HOME at this child of the home instead of ".config", as a user may, and
        returns it. */
    juce::File moveConfig(const juce::String& relativePath)
    {
        const auto folder = file(relativePath);
        config.emplace("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8());
        return folder;
    }

    /** Makes the child folder and names it in the user's config folder's user-dirs.dirs as the desktop
        does (key="$HOME/relativePath"), replacing what the file said; returns the folder. */
    juce::File nameDesktopFolder(const juce::String& key, const juce::String& relativePath) const
    {
        const auto folder = file(relativePath);
        folder.createDirectory();
        const auto configFolder =
            juce::File(juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {}));
        const auto dirs = configFolder.getChildFile("user-dirs.dirs");
        dirs.getParentDirectory().createDirectory();
        dirs.replaceWithText(key + "=\"$HOME/" + relativePath + "\"\n", false, false, "\n");
        return folder;
    }
    juce::File music() const { return file("Music/Tessaro-Nomi"); }
    juce::File data() const { return file(".config/TessaroNomi"); }

    const juce::File& folder() const noexcept { return temp.folder; }

private:
    TempFolder temp;
    std::optional<ScopedEnvironment> home, config, state;
};

/** Writes text into a file, creating its folders. */
inline void writeFile(const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText(text, false, false, "\n");
}
