/*
 * Resolves the base folder for per-user settings by the XDG convention, asking the environment
 * first and falling back to the home folder.
 */
#include "app/AppData.h"

juce::File AppData::folder()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {});
    // The XDG rules say that relative values are to be ignored, and juce::File expects an absolute
    // path. An unset variable fails this test as well and leads to the fallback.
    if (juce::File::isAbsolutePath(xdg))
        return juce::File(xdg);
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".config");
}
