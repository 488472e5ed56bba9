#pragma once

#include <juce_core/juce_core.h>

/** A temporary folder of this process's own that the libraries it loads write their temporary files to.
    A process that may end without unwinding (the plug-in scan child leaves at once when its parent is
    gone) would otherwise leave those files behind on every run; this folder is removed when the process
    leaves, or, when it died, by the next process that makes one.

    Thread: message (before the libraries start)
*/
namespace ProcessTempFolder
{
/** Makes the folder, points the process's temporary folder at it, and removes the folders of processes
    that are gone. Returns the folder, or an invalid File (and changes nothing) when none can be made. */
juce::File use();
/** Removes the folder `use` made. Safe at any time, also right before a quick exit. */
void remove();
} // namespace ProcessTempFolder
