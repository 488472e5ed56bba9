#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** Which of the framework's device types a mixer without a saved device should open. */
namespace AudioDeviceChoice
{
/** The type to open when nothing is saved: the sound server when one runs (a client never starts a
    server of its own), else the system's direct device type. Empty when the manager offers neither.
    Thread: message. */
juce::String preferredType(juce::AudioDeviceManager& manager);
} // namespace AudioDeviceChoice
