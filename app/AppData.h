#pragma once

#include <juce_core/juce_core.h>

/** The user's application data folder: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    Read afresh on every call. Thread: any */
namespace AppData
{
juce::File folder();
} // namespace AppData
