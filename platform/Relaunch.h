#pragma once

#include <juce_core/juce_core.h>

/** Starting the program again once this copy has ended: a detached helper process waits for the
    process to end and then runs the executable with the given arguments, without any shell.

    Thread: any
*/
namespace Relaunch
{
/** Starts the helper; false when it could not be started. The helper is not waited for. */
bool afterExit(int processId, const juce::File& executable, const juce::StringArray& arguments = {});
} // namespace Relaunch
