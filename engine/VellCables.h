#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** The virtual-cable devices of the companion driver, which carry other programs' sound into the
    mixer, recognised by their device names (on Linux, the sound server's devices of those names), and
    the small queries on a device list, which the caller brings: the devices present are known to
    whoever owns the device manager, never to a process-wide list.

    Thread: message.
*/
namespace VellCables
{
/** One device of the available-device list. */
struct Device
{
    juce::String name;
    int numInputs = 0;
    int numOutputs = 0;
    juce::StringArray inputNames, outputNames;
    /** Empty: show the name. */
    juce::String displayName;
};

/** True for exactly the eight named cables ("Vell-Music" ... "Vell-Stream"). */
bool isVirtualCable(const juce::String& name);

/** True for "Vell - n", "Vell Stream n" and "Vell-n" with n decimal digits. */
bool isNumberedCable(const juce::String& name);

/** Device names of older driver versions with their current names. */
const std::vector<std::pair<juce::String, juce::String>>& oldDeviceNames();

/** The current name of a device that an older driver version named differently, else the name. */
juce::String currentName(const juce::String& name);

/** The listed device's display name (or its name); an unlisted name is returned unchanged. */
juce::String displayName(const juce::String& name, const std::vector<Device>& listed);

/** True when another listed device shows the same display name in the same direction, so menus must
    show more than the display name. */
bool hasDuplicateDisplayName(const juce::String& name, const std::vector<Device>& listed);

/** One device that combines the given ones; this platform cannot combine devices, so the answer is
    always empty with the reason in error. */
juce::String combineDevices(const juce::StringArray& deviceNames, juce::String& error);
} // namespace VellCables
