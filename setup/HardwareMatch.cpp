/*
 * Walks the stored devices in order, parts them by name into present and missing ones, and then
 * settles the clock master from the present ones alone.
 */
#include "setup/HardwareMatch.h"

HardwareMatch matchAvailableHardware(const HardwareSetup& stored,
                                     const std::vector<VellCables::Device>& present)
{
    HardwareMatch match;
    for (const auto& device : stored.devices)
    {
        // Names must match exactly, case included.
        const auto found = std::find_if(present.begin(), present.end(),
                                        [&](const VellCables::Device& d) { return d.name == device.name; });
        if (found == present.end())
        {
            match.missing.add(device.name);
            continue;
        }
        match.usable.devices.push_back({device.name, found->numInputs, found->numOutputs});
    }
    // front() needs a device. With A and B stored, B as master and only A present, A becomes
    // master.
    if (!match.usable.devices.empty())
    {
        const bool masterHere =
            std::any_of(match.usable.devices.begin(), match.usable.devices.end(),
                        [&](const HardwareSetup::Device& d) { return d.name == stored.master; });
        match.usable.master = masterHere ? stored.master : match.usable.devices.front().name;
    }
    return match;
}
