#pragma once

namespace juce
{
class String;
}

/** The "windowset." commands as keys and learned controls run them.
    Thread: message */
class WindowSetCommands
{
public:
    virtual ~WindowSetCommands() = default;
    /** Runs one "windowset." command; false when it did nothing. */
    virtual bool runWindowSetCommand(const juce::String& id) = 0;
};
