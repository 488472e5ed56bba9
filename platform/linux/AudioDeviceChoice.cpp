#include "platform/AudioDeviceChoice.h"

namespace AudioDeviceChoice
{
juce::String preferredType(juce::AudioDeviceManager& manager)
{
    juce::String fallback;
    for (auto* type : manager.getAvailableDeviceTypes())
    {
        if (type->getTypeName() == "JACK")
        {
            // The framework's JACK client opens without starting a server, so an empty list means
            // no server runs.
            type->scanForDevices();
            if (!type->getDeviceNames(false).isEmpty())
                return type->getTypeName();
        }
        else if (type->getTypeName() == "ALSA")
        {
            fallback = type->getTypeName();
        }
    }
    return fallback;
}
} // namespace AudioDeviceChoice
