#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class ChannelStrip;

/** The strips' side of the key commands: the commands the strips carry out and the Edit menu's channel
    commands.
    Thread: message */
class StripCommands
{
public:
    virtual ~StripCommands() = default;
    /** "channel." commands on the selected strips, "master." commands on every master strip; false when
        no strip carried it out. */
    virtual bool runStripCommand(const juce::String& commandId) = 0;
    /** "edit.copy", "edit.cut", "edit.paste", "edit.delete" and "edit.deselect" on the selected
        channels, as the Edit menu carries them out, and "edit.group" and "edit.ungroup" as the
        selection's grouping does; false when the command did nothing it could. */
    virtual bool runChannelEditCommand(const juce::String& commandId) = 0;
};
