// The engine's processing order as a list of its own: patching it as channels come and go, and swapping a
// rebuilt order in.
#include <gtest/gtest.h>

#include "engine/EngineOrder.h"
#include "support/AllocationCounter.h"

#include <array>
#include <vector>

namespace
{
using Channel = AudioEngine::Channel;
using Level = AudioEngine::Level;

struct Channels
{
    std::array<Channel, 5> records;
    Channels()
    {
        records[3].setType(ChannelType::master);
        for (int i = 0; i < 5; ++i)
            records[(size_t) i].setNumber(i + 1);
    }
    Channel& operator[](int i) { return records[(size_t) i]; }
};
} // namespace

TEST(EngineOrder, AddedChannelsRunAloneAfterTheOtherNonMastersAndMastersStayLast)
{
    Channels c;
    EngineOrder order;
    order.add(c[0]);
    order.add(c[3]); // a master
    order.add(c[1]);
    EXPECT_EQ(order.orderList(), (std::vector<Channel*>{&c[0], &c[1], &c[3]}));
    EXPECT_EQ(order.levels(), (std::vector<Level>{{0, 1}, {1, 2}}));
    EXPECT_EQ(order.nonMasterCount(), 2);
    EXPECT_EQ(std::vector<Channel*>(order.masters().begin(), order.masters().end()),
              (std::vector<Channel*>{&c[3]}));
    EXPECT_TRUE(order.levelsAreContiguous());
    EXPECT_TRUE(order.hasJobRoom());
    EXPECT_EQ(order.jobPermutation().size(), 3u);
}

TEST(EngineOrder, RemovingAChannelClosesUpTheLevelsAndDropsEmptyOnes)
{
    // Table: which channel goes, and the levels left of {0 1} {2} {4}, then master.
    struct Case
    {
        int removed;
        std::vector<Level> levels;
        int nonMasters;
    };
    const std::vector<Case> cases = {
        {0, {{0, 1}, {1, 2}, {2, 3}}, 3},
        {2, {{0, 2}, {2, 3}}, 3},
        {3, {{0, 2}, {2, 3}, {3, 4}}, 4}, // the master: the levels stay as they are
    };
    for (const auto& test : cases)
    {
        Channels c;
        EngineOrder order;
        auto replacement =
            EngineOrder::prepare({&c[0], &c[1], &c[2], &c[4], &c[3]}, {{0, 2}, {2, 3}, {3, 4}}, 4);
        order.swapIn(replacement);
        order.setSignature({1, 2, 3});
        order.remove(c[test.removed]);
        EXPECT_EQ(order.levels(), test.levels) << "removing " << test.removed;
        EXPECT_EQ(order.nonMasterCount(), test.nonMasters) << "removing " << test.removed;
        EXPECT_EQ(order.orderList().size(), 4u);
        EXPECT_TRUE(order.signature().empty()) << "the next rebuild must not be skipped";
        EXPECT_TRUE(order.levelsAreContiguous());
    }
}

TEST(EngineOrder, ARebuiltOrderSwapsInWithoutAllocatingAndHandsTheOldListsBack)
{
    Channels c;
    EngineOrder order;
    order.add(c[0]);
    order.add(c[1]);
    // Weights of the old shape: a rebuilt order must not weigh its runs by them.
    order.runWeights()[0] = {250.0f, 4.0f, 3};
    auto replacement = EngineOrder::prepare({&c[1], &c[0]}, {{0, 2}}, 2);
    EXPECT_FALSE(order.matches(replacement.order, replacement.levels));
    long allocations = 0;
    {
        AllocationCounter counter;
        order.swapIn(replacement);
        allocations = counter.count();
    }
    if (AllocationCounter::available())
        EXPECT_EQ(allocations, 0) << "the swap runs under the engine lock";
    EXPECT_EQ(order.orderList(), (std::vector<Channel*>{&c[1], &c[0]}));
    EXPECT_EQ(order.levels(), (std::vector<Level>{{0, 2}}));
    EXPECT_TRUE(order.hasJobRoom());
    ASSERT_EQ(order.runWeights().size(), 2u);
    for (const auto& weight : order.runWeights())
        EXPECT_TRUE(weight.costUs < 0.0f && weight.lane == -1) << "a rebuilt order's runs start unweighed";
    EXPECT_EQ(replacement.order, (std::vector<Channel*>{&c[0], &c[1]}))
        << "the old list is freed by the caller";
    EXPECT_TRUE(order.matches({&c[1], &c[0]}, {{0, 2}}));
}

TEST(EngineOrder, LevelsWithAGapAreNotContiguous)
{
    Channels c;
    EngineOrder order;
    auto replacement = EngineOrder::prepare({&c[0], &c[1], &c[2]}, {{0, 1}, {2, 3}}, 3);
    order.swapIn(replacement);
    EXPECT_FALSE(order.levelsAreContiguous()) << "the block must not fork over a gap";
}
