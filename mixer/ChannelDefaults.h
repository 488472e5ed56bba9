#pragma once

#include <juce_core/juce_core.h>

#include "engine/ChannelType.h"

/** What a channel is given as it is made, before anyone names, colours or marks it: the same for a
    channel a strip is made for and one the mixer model makes held without a strip (a stack's or a
    VCA's head), so both look alike once shown. Thread: any. */
namespace ChannelDefaults
{
/** "Audio ", "Inst ", "Aux ", "Group " followed by the number, or "Master". */
juce::String name(ChannelType type, int number);
/** The colour of the name row (ARGB) of each type. */
juce::uint32 colour(ChannelType type) noexcept;
/** The icon of each type; 0 none. */
int icon(ChannelType type) noexcept;
} // namespace ChannelDefaults
