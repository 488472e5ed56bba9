/*
 * Checks that channel indices restart at block edges: 100 gives 99, 101 gives 0; 899 gives 399,
 * 900 gives 100.
 */
#include "effects/framework/KeySourceId.h"

#include <gtest/gtest.h>

TEST(KeySourceId, ChannelIndexOfBothRanges)
{
    const std::pair<int, int> cases[] = {{1, 0},     {100, 99},  {101, 0},   {203, 2},
                                         {600, 100}, {899, 399}, {900, 100}, {4999, 299}};
    for (auto [id, channel] : cases)
        EXPECT_EQ(KeySourceId::channelIndex(id), channel) << id;
}
