/*
 * Changes the processing order either in place or as a whole, keeping the levels and the per-entry
 * lists fitted to it. add and remove patch one channel and empty the signature, since the order no
 * longer comes from a graph. prepare does all the allocating for a new order, and swapIn then only
 * exchanges it with the one in use.
 */
#include "engine/EngineOrder.h"

#include <algorithm>

namespace
{
constexpr size_t reservedEntries = 1024;
} // namespace

EngineOrder::EngineOrder()
{
    order.reserve(reservedEntries);
    levelList.reserve(reservedEntries);
    permutation.reserve(reservedEntries);
    weights.reserve(reservedEntries);
}

bool EngineOrder::levelsAreContiguous() const noexcept
{
    int expected = 0;
    for (const auto& level : levelList)
    {
        // An empty level passes; a gap, an overlap or a reversed range does not.
        if (level.begin != expected || level.end < level.begin)
            return false;
        expected = level.end;
    }
    return expected == nonMasters;
}

void EngineOrder::sizeJobLists()
{
    permutation.assign(order.size(), 0);
    weights.assign(order.size(), RunWeight{});
    graphSignature.clear();
}

void EngineOrder::add(Channel& channel)
{
    if (channel.getType() == ChannelType::master)
    {
        order.push_back(&channel);
    }
    else
    {
        // With order a, b, M and nonMasters 2, a new c goes in at index 2, before the master, and
        // gets the level 2 to 3.
        order.insert(order.begin() + nonMasters, &channel);
        levelList.push_back({nonMasters, nonMasters + 1});
        ++nonMasters;
    }
    sizeJobLists();
}

void EngineOrder::remove(Channel& channel)
{
    const auto it = std::find(order.begin(), order.end(), &channel);
    if (it != order.end())
    {
        const int c = (int) std::distance(order.begin(), it);
        order.erase(it);
        if (c < nonMasters)
        {
            // Taking out entry 1 from levels 0-2 and 2-3 leaves 0-1 and 1-2: the level that held
            // it loses its end, later ones shift whole.
            for (auto& level : levelList)
            {
                if (c < level.begin)
                    --level.begin;
                if (c < level.end)
                    --level.end;
            }
            levelList.erase(std::remove_if(levelList.begin(), levelList.end(),
                                           [](const Level& l) { return l.begin >= l.end; }),
                            levelList.end());
            --nonMasters;
        }
    }
    graphSignature.clear();
}

EngineOrder::Replacement EngineOrder::prepare(const std::vector<Channel*>& newOrder,
                                              const std::vector<Level>& newLevels, int nonMasterTotal)
{
    Replacement made;
    // Reserved before the copy, so the list keeps the larger room for later adds.
    made.order.reserve(std::max(reservedEntries, newOrder.size()));
    made.order = newOrder;
    made.levels.reserve(std::max(reservedEntries, newLevels.size()));
    made.levels = newLevels;
    made.permutation.reserve(std::max(reservedEntries, newOrder.size()));
    made.permutation.assign(newOrder.size(), 0);
    made.weights.reserve(std::max(reservedEntries, newOrder.size()));
    made.weights.assign(newOrder.size(), RunWeight{});
    made.nonMasters = nonMasterTotal;
    return made;
}

void EngineOrder::swapIn(Replacement& replacement) noexcept
{
    std::swap(order, replacement.order);
    std::swap(levelList, replacement.levels);
    std::swap(permutation, replacement.permutation);
    std::swap(weights, replacement.weights);
    std::swap(nonMasters, replacement.nonMasters);
}
