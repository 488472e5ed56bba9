#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** The xruns the audio device itself counted since the last reset: for JACK the server's own count for
    our client, which also holds the cycles in which another client or the server ran late, not only
    the blocks the engine measured over their budget.

    The device's count goes back to 0 whenever it is opened; a count below the one kept at the reset
    means it was, and the whole count then is new.

    Thread: message
*/
class DeviceXruns
{
public:
    /** Xruns since the last reset; -1 when there is no device or it keeps no count. */
    int read(juce::AudioIODevice* device) noexcept;
    /** Starts the count afresh from the device's present count. */
    void reset(juce::AudioIODevice* device) noexcept;

private:
    juce::AudioIODevice* device = nullptr;
    int base = 0;
};
