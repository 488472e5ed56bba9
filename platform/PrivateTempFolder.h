#pragma once

#include <juce_core/juce_core.h>

/** A temporary folder that only the current user can enter, for short-lived diagnostics that must not
    sit in a folder other users can write to (where a planted file or link could catch our writes).

    Thread: any
*/
namespace PrivateTempFolder
{
/** The user's private temporary folder, created with owner-only access when it is missing. Returns an
    invalid File when no folder that only this user can reach is available. */
juce::File get();
} // namespace PrivateTempFolder
