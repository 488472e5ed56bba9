#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/AudioEngineChannel.h"
#include "engine/OrderRecords.h"
#include "engine/ProcessingOrder.h"

/** The processing order the block follows: `orderList` (the non-master channels in processing order,
    then the masters in registration order), `levels` (half-open ranges of it whose channels may run in
    parallel, covering exactly the non-masters), and the fork path's per-entry `jobPermutation` and
    `runWeights`, each at least as long as the order. The engine owns one; the message thread patches it
    or swaps a rebuilt one in under the engine lock, the block reads it under that lock.
*/
class EngineOrder
{
public:
    using Channel = AudioEngine::Channel;
    using Level = AudioEngine::Level;

    /** What the hand-out weighs a run of a wide level by, kept at the entry of the run's first channel:
        the run's cost, its in-order finishing and the lane it was given. Unknown (a negative cost, no
        lane) from a rebuild until the run has been added up once.
        At the level's first entries, the level's last hand-out as it stands in the job list: at the
        first, the lanes it was given to (0 when there is none to repeat); at entry k, how many jobs lane
        k got. */
    struct RunWeight
    {
        float costUs = -1.0f;
        float finishUs = 0.0f;
        int lane = -1;
        int handOutLanes = 0;
        int laneJobs = 0;
    };

    /** Reserves room for 1024 entries in every list, so that adding channels rarely allocates.
        Thread: message. */
    EngineOrder();

    // Reading. Thread: audio (no locks, no allocation) under the engine lock, or message.
    const std::vector<Channel*>& orderList() const noexcept { return order; }
    const std::vector<Level>& levels() const noexcept { return levelList; }
    int nonMasterCount() const noexcept { return nonMasters; }
    /** The masters, which close the order in the order they came. */
    std::span<Channel* const> masters() const noexcept
    {
        const auto first = (size_t) std::clamp(nonMasters, 0, (int) order.size());
        return {order.data() + first, order.size() - first};
    }
    /** True while the levels cover the non-masters from the first one on without a gap (false between
        a change of the channel list and the next rebuild). */
    bool levelsAreContiguous() const noexcept;
    /** True when every per-entry list is as long as the order, as the fork path needs. */
    bool hasJobRoom() const noexcept
    {
        return permutation.size() >= order.size() && weights.size() >= order.size();
    }
    /** The fork path's working lists; their length never changes on the audio thread. */
    std::vector<int>& jobPermutation() noexcept { return permutation; }
    const std::vector<int>& jobPermutation() const noexcept { return permutation; }
    /** Written and read by the audio thread alone; the block's serial hand-out then reads one entry per
        run instead of every channel's record, which a worker wrote last. */
    std::vector<RunWeight>& runWeights() noexcept { return weights; }

    // Patching and replacing. Thread: message, under the engine lock unless said otherwise.
    /** A master goes to the end; any other channel goes after the last non-master in a level of its own,
        so it runs after every other non-master until the next rebuild. Clears the signature. */
    void add(Channel& channel);
    /** Takes the channel out, closing up the levels and dropping those left empty. Clears the
        signature. */
    void remove(Channel& channel);

    /** A rebuilt order with zero-filled per-entry lists, every list with room for 1024 entries, so that
        swapping it in allocates nothing. Thread: message (outside the lock: it allocates). */
    struct Replacement
    {
        std::vector<Channel*> order;
        std::vector<Level> levels;
        std::vector<int> permutation;
        std::vector<RunWeight> weights;
        int nonMasters = 0;
    };
    static Replacement prepare(const std::vector<Channel*>& order, const std::vector<Level>& levels,
                               int nonMasters);
    /** True when the order and levels are those already in use. */
    bool matches(const std::vector<Channel*>& newOrder, const std::vector<Level>& newLevels) const
    {
        return newOrder == order && newLevels == levelList;
    }
    /** Exchanges the lists with the replacement's, which then holds the old ones (to be freed after the
        lock). */
    void swapIn(Replacement& replacement) noexcept;

    // What the last rebuild found. Thread: message.
    /** The signature of the graph the current order was built from; empty after add and remove. */
    const std::vector<juce::int64>& signature() const noexcept { return graphSignature; }
    /** Takes the signature of a graph an order is being built from. */
    void setSignature(std::vector<juce::int64> signature)
    {
        graphSignature = std::move(signature);
        ++rebuildCount;
    }
    /** How many graphs an order was built from. */
    int rebuilds() const noexcept { return rebuildCount; }
    /** The lists each tick describes the graph in before comparing its signature, kept from tick to
        tick so that a tick that finds nothing changed allocates nothing. */
    struct GraphScratch
    {
        std::vector<Channel*> all, nonMasters, masters;
        std::vector<ProcessingOrder::Node> nodes;
        std::vector<juce::int64> signature;
        /** What the order was last looked for in. */
        OrderRecords records;
    };
    GraphScratch& graphScratch() noexcept { return scratch; }
    /** The channels caught in audio loops; empty when none. */
    const juce::String& loopReport() const noexcept { return loops; }
    void setLoopReport(const juce::String& report) { loops = report; }

private:
    void sizeJobLists();

    std::vector<Channel*> order;
    std::vector<Level> levelList;
    std::vector<int> permutation;
    std::vector<RunWeight> weights;
    int nonMasters = 0;
    std::vector<juce::int64> graphSignature;
    int rebuildCount = 0;
    juce::String loops;
    GraphScratch scratch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EngineOrder)
};
