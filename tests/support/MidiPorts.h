#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <initializer_list>
#include <utility>

/** A MIDI port list of a test's own, written as (name, identifier) pairs (this machine may have no ALSA
    sequencer to list real ones). */
inline juce::Array<juce::MidiDeviceInfo>
midiPorts(std::initializer_list<std::pair<const char*, const char*>> list)
{
    juce::Array<juce::MidiDeviceInfo> result;
    for (const auto& [name, id] : list)
        result.add(juce::MidiDeviceInfo(name, id));
    return result;
}
