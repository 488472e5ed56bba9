#include <gtest/gtest.h>

#include "effects/framework/ChoiceIndex.h"

#include <limits>

// Guards against a choice table read outside its entries, from a value out of range, between two entries
// or not a number at all.
TEST(ChoiceIndex, RoundsToTheNearestEntryAndKeepsWithinTheTable)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        int last, expected;
    } cases[] = {{0.0f, 4, 0}, {2.0f, 4, 2}, {2.49f, 4, 2}, {2.5f, 4, 3},
                 {4.0f, 4, 4}, {9.0f, 4, 4}, {-0.4f, 4, 0}, {-3.0f, 4, 0},
                 {7.0f, 0, 0}, {inf, 4, 0},  {-inf, 4, 0},  {std::numeric_limits<float>::quiet_NaN(), 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(choiceIndex(c.value, c.last), c.expected) << c.value << " of 0.." << c.last;
}
