#pragma once

#include <juce_core/juce_core.h>

#include "mixer/ChannelSettings.h"

/** A channel's record as a project or the mixer's state document holds it: its type, number, name and
    settings (the defaults unless given). */
inline juce::var channelRecord(int type, int number, const juce::String& name,
                               const ChannelSettings& settings = {})
{
    auto* record = new juce::DynamicObject();
    record->setProperty("type", type);
    record->setProperty("index", number);
    record->setProperty("name", name);
    record->setProperty("settings", ChannelSettings::toVar(settings));
    return juce::var(record);
}
