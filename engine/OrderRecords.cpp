/*
 * Flattens everything the processing order is made from into one row of 64-bit values and compares
 * it with the row kept by the previous call. The walk over the channels feeds each value to a
 * Comparison, which overwrites the kept row as it goes, so a single pass both finds a change and
 * stores the new state.
 */
#include "engine/OrderRecords.h"

#include "effects/framework/InsertEffect.h"

#include <cstdint>
#include <limits>

namespace
{
/** Writes the values over the kept ones, noting whether any differed. */
class Comparison
{
public:
    explicit Comparison(std::vector<juce::int64>& keptValues) : kept(keptValues) {}

    void note(juce::int64 value)
    {
        if (at < kept.size())
        {
            // A difference does not end the pass: the remaining values must still be written, or
            // the next look would compare against a mix of old and new.
            same = same && kept[at] == value;
            kept[at] = value;
        }
        else
        {
            same = false;
            kept.push_back(value);
        }
        ++at;
    }
    void note(const void* pointer) { note((juce::int64) reinterpret_cast<std::intptr_t>(pointer)); }

    bool finish()
    {
        // A shorter row is a change even when every value noted matched, as when the last channel
        // goes; the stale tail is cut off.
        if (at != kept.size())
        {
            same = false;
            kept.resize(at);
        }
        return same;
    }

private:
    std::vector<juce::int64>& kept;
    size_t at = 0;
    bool same = true;
};

// Closes a list of varying length, so that a key moving from one list to the next still differs.
constexpr juce::int64 endOfList = std::numeric_limits<juce::int64>::min();
} // namespace

bool OrderRecords::unchanged(const std::vector<AudioEngine::Channel*>& channels)
{
    Comparison values(seen);
    for (const auto* channel : channels)
    {
        values.note(channel);
        values.note(static_cast<int>(channel->getType()));
        values.note(channel->number.load());
        values.note(channel->inputId.load());
        values.note(channel->outputId.load());
        for (const auto& id : channel->extraOutputIds)
            values.note(id.load());
        for (const auto& id : channel->extraInputIds)
            values.note(id.load());
        for (const auto& target : channel->sendTargets)
            values.note(target.load());
        for (const auto& slot : channel->inserts)
        {
            const auto* effect = slot.load();
            values.note(effect);
            // An empty slot adds just its null pointer, with no key sources and no list ends.
            if (effect == nullptr)
                continue;
            int collected[1 + InsertEffect::numExtraKeySources] = {};
            const int count = effect->collectKeySources(collected);
            for (int k = 0; k < count; ++k)
                values.note(collected[k]);
            values.note(endOfList);
            const int innerSlots = effect->numInnerSlots();
            for (int s = 0; s < innerSlots; ++s)
            {
                values.note(effect->innerKeySource(s));
                for (int j = 0; j < InsertEffect::numExtraKeySources; ++j)
                    values.note(effect->innerExtraKeySource(s, j));
            }
            values.note(endOfList);
        }
        // An inactive filter counts as 0, so a new source on it is no change until it becomes
        // active.
        for (const auto& filter : channel->sidechainFilters)
            values.note(filter.isActive() ? filter.sourceId.load() : 0);
    }
    return values.finish();
}
