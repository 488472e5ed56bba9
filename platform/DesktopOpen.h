#pragma once

#include <juce_core/juce_core.h>

/** Hands a file to the desktop's default application for its type, as a double click in the file
    manager would. The path goes to the handler as one argument, never through a shell.
    Thread: message
*/
namespace DesktopOpen
{
/** True when the handler was started on the existing file; false when the file is missing or no
    handler could be started. */
bool openFile(const juce::File& file);
} // namespace DesktopOpen
