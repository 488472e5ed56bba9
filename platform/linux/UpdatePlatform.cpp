/*
 * Reports the platform as one fixed string; nothing is detected at run time.
 */
#include "platform/UpdatePlatform.h"

namespace UpdatePlatform
{
juce::String name()
{
    return "linux-x86_64";
}
} // namespace UpdatePlatform
