/*
 * Translates between menu item ids and destination ids by arithmetic on fixed ranges, without a
 * table or any state. itemFor mirrors the ranges of destinationOf, so a range changed in one must
 * be changed in the other.
 */
#include "setup/PlayerOutputItems.h"

#include "engine/IoRouting.h"

namespace PlayerOutputItems
{
int destinationOf(int item) noexcept
{
    using namespace IoRouting;
    if (item == masterItem)
        return masterOneId;
    if (item > 710 && item <= 710 + numGroups)
        return groupId(item - 710);
    if (item > 730 && item <= 730 + shortBuses)
        return busDestinationId(item - 730);
    if (item > 750 && item <= 750 + shortPairs)
        return outputPairId(item - 750);
    if (item > 790 && item <= 790 + shortOutputs)
        return outputMonoId(item - 790);
    // The start of each high range stays unused: bus 16 is item 746 and bus 17 is item 10017,
    // while 10016 gives 0. Otherwise one destination would have two items.
    if (item > moreBusBase + shortBuses && item <= moreBusBase + numBuses)
        return busDestinationId(item - moreBusBase);
    if (item > morePairBase + shortPairs && item <= morePairBase + numPairs)
        return outputPairId(item - morePairBase);
    if (item > moreOutputBase + shortOutputs && item <= moreOutputBase + numOutputs)
        return outputMonoId(item - moreOutputBase);
    return 0;
}

int itemFor(int destinationId) noexcept
{
    using namespace IoRouting;
    int n = 0;
    switch (decodeDestination(destinationId, n))
    {
        case DestinationKind::master:
            // Only masterOneId has an item; another destination of the master kind gives 0.
            return destinationId == masterOneId ? masterItem : 0;
        case DestinationKind::group:
            return n >= 1 && n <= numGroups ? 710 + n : 0;
        case DestinationKind::bus:
            return n < 1 || n > numBuses ? 0 : n <= shortBuses ? 730 + n : moreBusBase + n;
        case DestinationKind::outputPair:
            return n < 1 || n > numPairs ? 0 : n <= shortPairs ? 750 + n : morePairBase + n;
        case DestinationKind::outputMono:
            return n < 1 || n > numOutputs ? 0 : n <= shortOutputs ? 790 + n : moreOutputBase + n;
        default:
            return 0;
    }
}
} // namespace PlayerOutputItems
