#pragma once

#include <juce_core/juce_core.h>

/** What the software update may do on this system. Thread: any */
namespace UpdatePlatform
{
/** The platform text of this build's update documents. */
juce::String name();

/** True when a downloaded installer can be started when the program quits. Where it cannot, the
    verified download is only kept, and the user is told where. */
bool runsInstallers();
} // namespace UpdatePlatform
