#include "platform/UpdatePlatform.h"

namespace UpdatePlatform
{
juce::String name()
{
    return "linux-x86_64";
}

bool runsInstallers()
{
    // No installer of ours exists for this system, and nothing downloaded is ever run here.
    return false;
}
} // namespace UpdatePlatform
