#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

/** Hands a file to the desktop's default application for its type, as a double click in the file
    manager would. The path goes to the handler as one argument, never through a shell.
    Thread: message
*/
namespace DesktopOpen
{
/** True when the handler was started on the existing file; false when the file is missing or no
    handler could be started. */
bool openFile(const juce::File& file);

/** Shows the file's folder in the desktop's file manager, and tells `done` on the message thread whether
    the desktop opened it: false at once when the file is missing or no opener could be started, and false
    when the opener ended with an error (no file manager known, none could start). An opener that runs
    on until the window it opened closes tells true only then. */
void revealFile(const juce::File& file, std::function<void(bool opened)> done);
} // namespace DesktopOpen
