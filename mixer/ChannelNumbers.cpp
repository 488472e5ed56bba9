/*
 * Checks and repairs the channel numbers in a scene state's "strips" array. Both passes read each
 * record through readKey and skip the ones it refuses. exceedsRange only counts records per type,
 * while mend gives clashing or too high numbers a free one. mend drops records in exactly the case
 * exceedsRange reports, so a caller can ask first.
 */
#include "mixer/ChannelNumbers.h"

#include "engine/AudioEngine.h"
#include "engine/IoRouting.h"

#include <array>
#include <set>

namespace
{
// Accepting only types 0 to 4 lets callers index their five-element arrays with the result. The
// upper limit of the number is left to them.
bool readKey(const juce::var& record, int& type, int& number)
{
    if (!record.isObject())
        return false;
    type = record.hasProperty("type") ? (int) record["type"] : -1;
    number = record.hasProperty("index") ? (int) record["index"] : 0;
    return type >= 0 && type <= 4 && number >= 1;
}
} // namespace

int ChannelNumbers::maxNumber(ChannelType type) noexcept
{
    switch (type)
    {
        case ChannelType::master:
            return AudioEngine::numMasters;
        case ChannelType::group:
            return AudioEngine::numGroups;
        default:
            return IoRouting::recordingChannelsPerType + IoRouting::highChannelsPerType - 1;
    }
}

bool ChannelNumbers::exceedsRange(const juce::var& state, ChannelType& type, int& count)
{
    const auto* strips = state["strips"].getArray();
    if (strips == nullptr)
        return false;
    std::array<int, 5> counts{};
    for (const auto& record : *strips)
    {
        int t = 0, number = 0;
        if (readKey(record, t, number))
            ++counts[(size_t) t];
    }
    for (int t = 0; t < (int) counts.size(); ++t)
        if (counts[(size_t) t] > maxNumber((ChannelType) t))
        {
            type = (ChannelType) t;
            count = counts[(size_t) t];
            return true;
        }
    return false;
}

juce::var ChannelNumbers::mend(const juce::var& state, int& renumbered, int* dropped)
{
    const auto* strips = state["strips"].getArray();
    if (strips == nullptr)
        return state;

    // All valid numbers are claimed before any is handed out: groups numbered 1, 1, 2 become 1, 3,
    // 2, so the later 2 keeps its number.
    std::array<std::set<int>, 5> used;
    std::vector<int> misplaced;
    for (int i = 0; i < strips->size(); ++i)
    {
        int type = 0, number = 0;
        if (!readKey((*strips)[i], type, number))
            continue;
        // The range test comes first, so a number above the range never enters the set.
        if (number > maxNumber((ChannelType) type) || !used[(size_t) type].insert(number).second)
            misplaced.push_back(i);
    }
    if (misplaced.empty())
        return state;

    auto copy = state.clone();
    auto* records = copy["strips"].getArray();
    std::vector<int> left;
    for (int i : misplaced)
    {
        auto& record = records->getReference(i);
        const int type = (int) record["type"];
        auto& taken = used[(size_t) type];
        int free = 1;
        while (taken.count(free) != 0)
            ++free;
        if (free > maxNumber((ChannelType) type))
        {
            // Only noted here, since removing now would shift the positions still waiting in
            // misplaced.
            left.push_back(i);
            if (dropped != nullptr)
                ++*dropped;
            continue;
        }
        ++renumbered;
        taken.insert(free);
        // Its own copy: a clone of the state may still share the record with another strip entry.
        record = record.clone();
        record.getDynamicObject()->setProperty("index", free);
    }
    // Runs from the highest position down, so each removal leaves the remaining positions valid.
    for (auto it = left.rbegin(); it != left.rend(); ++it)
        records->remove(*it);
    return copy;
}
