#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The audio devices used together, their channels numbered one after the other in device order, and
    the device that is the clock master. Stored in the mixer settings and in every scene.

    Thread: message.
*/
class HardwareSetup
{
public:
    struct Device
    {
        juce::String name;
        int ins = 0;
        int outs = 0;

        bool operator==(const Device&) const = default;
    };

    HardwareSetup() = default;

    /** {"devices": [{"name", "ins", "outs"}...], "master"}. */
    juce::var toVar() const;
    /** Reads the stored form, renaming devices of older cable drivers and merging each virtual cable's
        input and output devices into one; a malformed form gives an empty set. */
    static HardwareSetup fromVar(const juce::var& stored);

    juce::StringArray deviceNames() const;

    /** The number of hardware channel k of this set in other's numbering; 0 when its device or the
        channel is not there. */
    int remapChannel(const HardwareSetup& other, int channel, bool isInput) const;
    /** A hardware output id of this set in other's numbering (26, none, when it is gone; a pair that
        no longer lies on one odd-even pair keeps its left channel as a mono output). Other ids pass
        unchanged. */
    int remapOutputId(const HardwareSetup& other, int outputId) const;

    std::vector<Device> devices;
    juce::String master;
};

/** What the Hardware window offers: the audio devices present now and the current set-up. */
struct HardwareDialogInfo
{
    struct Device
    {
        juce::String name;
        int ins = 0;
        int outs = 0;
        bool virtualCable = false;
    };
    std::vector<Device> available;
    HardwareSetup current;
};
