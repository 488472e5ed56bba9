#include "platform/StandardFolders.h"

namespace
{
juce::File home()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}
} // namespace

juce::File StandardFolders::applicationData()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    if (juce::File::isAbsolutePath(xdg))
        return juce::File(xdg);
    return home().getChildFile(".config");
}

juce::File StandardFolders::state()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable("XDG_STATE_HOME", {});
    if (juce::File::isAbsolutePath(xdg))
        return juce::File(xdg);
    return home().getChildFile(".local/state");
}

namespace
{
/** The folder the desktop's user-dirs.dirs names for the key (XDG_MUSIC_DIR, say) when that names a
    folder, else the home's child of that name. */
juce::File desktopFolder(const juce::String& key, const juce::String& fallback)
{
    // user-dirs.dirs lines look like XDG_MUSIC_DIR="$HOME/Music"; only $HOME-relative and absolute
    // paths are valid there.
    juce::StringArray lines;
    StandardFolders::applicationData().getChildFile("user-dirs.dirs").readLines(lines);
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (!line.startsWith(key + "="))
            continue;
        auto value = line.fromFirstOccurrenceOf("=", false, false).trim().unquoted();
        if (value.startsWith("$HOME"))
            value = home().getFullPathName() + value.substring(5);
        if (juce::File::isAbsolutePath(value) && juce::File(value).isDirectory())
            return juce::File(value);
    }
    return home().getChildFile(fallback);
}
} // namespace

juce::File StandardFolders::music()
{
    return desktopFolder("XDG_MUSIC_DIR", "Music");
}

juce::File StandardFolders::documents()
{
    return desktopFolder("XDG_DOCUMENTS_DIR", "Documents");
}
