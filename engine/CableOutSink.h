#pragma once

#include "engine/CableOut.h"

#include <juce_core/juce_core.h>

namespace CableOut
{
/** What an effect that feeds extra output devices offers its editor: four outputs, each with a device
    name and the route that carries its stream. Output numbers below 0 count as the first, above 3 as the
    last. */
class Sink
{
public:
    static constexpr int numOutputs = 4;

    virtual ~Sink() = default;
    /** The stored device name of an output; empty = no device. Thread: message. */
    virtual juce::String deviceName(int output) const = 0;
    /** Stores the name and connects the output's route to that device; true when it is connected or has
        no device. A name that cannot be opened stays stored, so a later try can connect it.
        Thread: message. */
    virtual bool setDeviceName(int output, const juce::String& name) = 0;
    /** Whether the output's device really takes its stream now. Thread: message. */
    virtual bool isConnected(int output) const = 0;
    virtual Route& route(int output) = 0;
};
} // namespace CableOut
