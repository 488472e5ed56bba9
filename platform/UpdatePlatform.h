#pragma once

#include <juce_core/juce_core.h>

/** What the software update may do on this system. Thread: any */
namespace UpdatePlatform
{
/** The platform text of this build's update documents. */
juce::String name();
} // namespace UpdatePlatform
