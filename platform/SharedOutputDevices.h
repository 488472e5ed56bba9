#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>

/** The system's shared-mode output devices: outputs that other programs may play to at the same time,
    so the mixer can send extra streams there beside its own hardware.
*/
namespace SharedOutputDevices
{
/** A new device type that lists and opens those devices by name; the caller scans it.
    Devices it creates must be deleted before it. Thread: message. */
std::unique_ptr<juce::AudioIODeviceType> createDeviceType();
} // namespace SharedOutputDevices
