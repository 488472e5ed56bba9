#pragma once

#include <juce_core/juce_core.h>

/** The view key commands that a part owns (the UI zoom; the strip focus, the channel steps and Find Channel;
    the strips' width; Select All): the owner carries out the ids that are its own. Thread: message */
class ViewCommands
{
public:
    virtual ~ViewCommands() = default;
    /** Carries out a view command; false for an id that is not its own, and for one that did nothing. */
    virtual bool runViewCommand(const juce::String& id) = 0;
};
