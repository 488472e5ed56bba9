#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class ChannelStrip;

/** The strips' side of the key commands: the commands the strips carry out, the strips shown, and the
    deletion of the selected channels.
    Thread: message */
class StripCommands
{
public:
    virtual ~StripCommands() = default;
    /** "channel." commands on the selected strips, "master." commands on every master strip; false when
        no strip carried it out. */
    virtual bool runStripCommand(const juce::String& commandId) = 0;
    /** The strips shown, left to right. */
    virtual std::vector<ChannelStrip*> shownStrips() const = 0;
    /** Asks, then deletes the selected channels, as the Del button does. */
    virtual void deleteSelectedChannel() = 0;
};
