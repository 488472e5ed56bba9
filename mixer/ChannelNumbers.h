#pragma once

#include <juce_core/juce_core.h>

#include "engine/ChannelType.h"

/** The channel numbers a scene state may use. Every id that names a channel (recording sources, group
    and master destinations, key sources) has room for a bounded number per type; a number beyond it
    would name a channel of another type or range.

    Thread: message
*/
namespace ChannelNumbers
{
/** The highest number a channel of the type may have: 32 masters, 16 groups, and for the others the
    highest number the channel ids name (399: numbers from 100 take the ids' second form). */
int maxNumber(ChannelType type) noexcept;

/** Whether the state names more channels of one type than the type has numbers, so that applying it
    would leave some of them out; `type` and `count` then name the first such type and how many channels
    of it the state has. Records without a readable channel key are not counted. */
bool exceedsRange(const juce::var& state, ChannelType& type, int& count);

/** The state with every strip record on a number of its own within its type's range: a number that an
    earlier record already uses, or one above the range, becomes the lowest free number of the type; a
    record for which none is free is dropped. Records without a readable channel key stay as they are
    (the applier skips them). Returns the given value itself when nothing needed mending, else a copy;
    `renumbered` grows by the records given another number, `dropped` (when given) by those left out. */
juce::var mend(const juce::var& state, int& renumbered, int* dropped = nullptr);
} // namespace ChannelNumbers
