#include <gtest/gtest.h>

#include "effects/framework/DelayLine.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
TEST(DelayLine, FourReadsAtOnceGiveEachLaneTheSingleReadToTheBit)
{
    // A line of 128 slots, full, read at every write position in turn, so that some reads' four taps
    // wrap past the ring's end; whole delays (whose fraction is -0), fractions just above and below a
    // whole sample, and the shortest and longest delays a cubic read allows.
    DelayLine line;
    line.setMaxDelay(100);
    ASSERT_EQ(line.maxDelay(), 124);
    std::uint32_t seed = 12345u;
    auto next = [&]
    {
        seed = seed * 1664525u + 1013904223u;
        // A zero of either sign now and then, as silence and a fade to it give.
        if ((seed >> 28) == 0)
            return (seed & 1u) != 0 ? -0.0f : 0.0f;
        return (float) ((double) (seed >> 8) / 8388608.0 - 1.0);
    };
    while (!line.full())
        line.push(next());
    const float delays[][4] = {
        {2.0f, 3.0f, 50.0f, 123.0f},
        {2.25f, 17.5f, 64.001f, 122.999f},
        {9.999999f, 10.000001f, 3.5f, 100.75f},
        {40.3f, 40.3f, 40.3f, 40.3f},
        {122.99f, 2.0001f, 77.7f, 5.0f},
    };
    for (int position = 0; position < 2 * 128; ++position)
    {
        for (const auto& d : delays)
        {
            alignas(16) float four[4];
            _mm_store_ps(four, line.readCubicFull4(_mm_loadu_ps(d)));
            for (int lane = 0; lane < 4; ++lane)
            {
                const float single = line.readCubicFull(d[lane]);
                EXPECT_EQ(std::bit_cast<std::uint32_t>(four[lane]), std::bit_cast<std::uint32_t>(single))
                    << "write position " << position << ", delay " << d[lane] << ": " << four[lane]
                    << " against " << single;
            }
        }
        line.push(next());
    }
}
#endif
