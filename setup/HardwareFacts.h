#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "engine/HardwareSetup.h"
#include "engine/VellCables.h"

#include <vector>

/** What the mixer's audio hardware is now, for those that build on it without changing it.
    Thread: message */
class HardwareFacts
{
public:
    virtual ~HardwareFacts() = default;
    /** The devices the live mixer uses now. */
    virtual const HardwareSetup& setup() const noexcept = 0;
    /** The devices that can be had now, with their channel counts and names. */
    virtual std::vector<VellCables::Device> presentDevices() const = 0;
    /** The open device's hardware channels as the device status last counted them. */
    virtual int hardwareInputCount() const noexcept = 0;
    virtual int hardwareOutputCount() const noexcept = 0;
    /** The open audio device; null when none is open. */
    virtual juce::AudioIODevice* openDevice() const = 0;
    /** The name the mixer shows for an output. */
    virtual juce::String outputName(int destinationId) const = 0;
};
