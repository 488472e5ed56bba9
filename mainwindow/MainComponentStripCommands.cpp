// The strip key commands: "channel." acts on the selected strips, "master." on the master strips.
#include "mainwindow/MainComponent.h"

#include "strip/ChannelStrip.h"

bool MainComponent::runStripCommand(const juce::String& commandId)
{
    juce::Array<ChannelStrip*> targets;
    if (commandId.startsWith("channel."))
        for (auto* s : mixer.selectedStrips())
            targets.add(s);
    else if (commandId.startsWith("master."))
    {
        for (auto* s : mixer.allStrips())
            if (s->getType() == ChannelType::master && !mixer.isLeaving(s))
                targets.add(s);
    }
    else
        return false;
    return ChannelStrip::runCommandOn(targets, commandId.fromFirstOccurrenceOf(".", false, false));
}
