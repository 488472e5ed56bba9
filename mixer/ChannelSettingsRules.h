#pragma once

#include "engine/ChannelType.h"
#include "mixer/ChannelSettings.h"

/** The rules a channel's settings follow wherever a record or settings are set on the channel (open,
    recall, undo and redo, a paste, a preset, a reset): what its type cannot have is taken out, the
    routing is one its type may play and each value stands where its control can show it. The model
    lays them over every set record before it keeps the values, so a view only shows them. Thread: any. */
namespace ChannelSettingsRules
{
/** What the rules read of the rest of the mixer. */
struct Mixer
{
    /** The highest number of a Master the mixer has (1 when it has none). */
    int highestMaster = 1;
    /** The output a Master takes where its own is none a Master may use. */
    int masterOut = 1;
};

/** The settings as the rules leave them for a channel of that type. */
ChannelSettings complete(ChannelType type, ChannelSettings settings, const Mixer& mixer);

/** The extra outputs a channel of that type keeps beside its main output, in their order from the
    first slot: each one it may use, once, never the main output; the slots after them empty. */
std::array<int, ChannelSettings::numExtraOutputs>
keptExtraOutputs(ChannelType type, int output,
                 const std::array<int, ChannelSettings::numExtraOutputs>& extra);
} // namespace ChannelSettingsRules
