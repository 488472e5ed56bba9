#pragma once

#include <juce_core/juce_core.h>

/** Item ids of the media player's output menus and the destination ids they stand for.

    The low ids are the long-standing ones (Master 701, groups 711.., buses 731.., output pairs 751..,
    single outputs 791..); every bus, pair and output the engine has beyond those gets an id of a range
    of its own, so no two destinations ever share an item id. Thread: any.
*/
namespace PlayerOutputItems
{
constexpr int clearItem = 700;
constexpr int masterItem = 701;
constexpr int numGroups = 16;
/** Buses 1..16, pairs 1..32 and outputs 1..64 keep the long-standing ids. */
constexpr int shortBuses = 16, shortPairs = 32, shortOutputs = 64;
constexpr int numBuses = 384, numPairs = 256, numOutputs = 512;
/** Item = base + number for the buses, pairs and outputs past the long-standing ones. */
constexpr int moreBusBase = 10000, morePairBase = 11000, moreOutputBase = 12000;

/** The item of a destination id; 0 when the menus offer none for it. */
int itemFor(int destinationId) noexcept;
/** The destination of an item; 0 for the clear item and for ids that are no item. */
int destinationOf(int item) noexcept;
} // namespace PlayerOutputItems
