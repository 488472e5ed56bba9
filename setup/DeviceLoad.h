#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** The open audio device and the share of its time the audio callback takes, for those that show how
    the mixer keeps up. Thread: message */
class DeviceLoad
{
public:
    virtual ~DeviceLoad() = default;
    /** The open audio device; null when none is open. */
    virtual juce::AudioIODevice* openDevice() const = 0;
    /** The audio callback's share of its time as the device manager measures it; it may still give the
        last device's figure once that device is closed. */
    virtual double callbackLoad() const = 0;
};
