#pragma once

#include "engine/HardwareSetup.h"
#include "engine/VellCables.h"

#include <vector>

/** What of a stored hardware set is here now. */
struct HardwareMatch
{
    /** The stored devices that are present, with their current channel counts and names, in stored
        order; the clock master kept when present, else the first device. */
    HardwareSetup usable;
    /** The stored devices that are not present. */
    juce::StringArray missing;
};

/** Matches a stored set against the devices available: by name, else by display name, else by the
    name without the card and device numbers that the system hands out afresh on every plug-in (an
    interface re-plugged into another socket keeps its set-up). Older cable names already read as the
    current ones. Thread: message. */
HardwareMatch matchAvailableHardware(const HardwareSetup& stored,
                                     const std::vector<VellCables::Device>& present);

namespace HardwareNames
{
/** The name without the parts that change on re-plug: ALSA card and device numbers ("hw:2,0",
    "plughw:1", "card 3"), JACK's and the framework's duplicate counters (" #2", " (2)"), surrounding
    punctuation and case. Two names with the same stable part name the same interface. */
juce::String stablePart(const juce::String& name);
} // namespace HardwareNames
