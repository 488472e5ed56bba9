#pragma once

#include "engine/HardwareSetup.h"
#include "engine/VellCables.h"

#include <vector>

/** What of a stored hardware set is here now. */
struct HardwareMatch
{
    /** The stored devices that are present, with their current channel counts, in stored order; the
        clock master kept when present, else the first device. */
    HardwareSetup usable;
    /** The stored devices that are not present. */
    juce::StringArray missing;
};

/** Matches a stored set against the devices available (by name; older cable names already read as the
    current ones). Thread: message. */
HardwareMatch matchAvailableHardware(const HardwareSetup& stored,
                                     const std::vector<VellCables::Device>& present);
