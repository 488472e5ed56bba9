#include <gtest/gtest.h>

#include "platform/CycleClock.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

TEST(CycleClockTest, TicksConvertToTheTimeTheSystemClockSees)
{
    // Over a span the system's monotonic clock measures, the converted ticks give the same length. The
    // first use calibrates, as the engine's constructor does before any block.
    CycleClock::ticksPerSecond();
    for (const auto span : {std::chrono::milliseconds(5), std::chrono::milliseconds(60)})
    {
        const auto t0 = std::chrono::steady_clock::now();
        const std::int64_t c0 = CycleClock::now();
        auto t1 = t0;
        while (t1 - t0 < span)
            t1 = std::chrono::steady_clock::now();
        const std::int64_t c1 = CycleClock::now();
        const double systemUs = std::chrono::duration<double, std::micro>(t1 - t0).count();
        EXPECT_NEAR(CycleClock::toMicroseconds(c1 - c0), systemUs, 0.02 * systemUs + 5.0);
    }
    EXPECT_NEAR(CycleClock::toMicroseconds((std::int64_t) CycleClock::ticksPerSecond()), 1.0e6, 1.0);
}

TEST(CycleClockTest, NeverRunsBackwardsWithinOrAcrossThreads)
{
    std::int64_t last = CycleClock::now();
    int backwards = 0;
    for (int i = 0; i < 100000; ++i)
    {
        const std::int64_t t = CycleClock::now();
        backwards += t < last ? 1 : 0;
        last = t;
    }
    EXPECT_EQ(backwards, 0);

    // A reading taken on other threads after this one (the thread start orders them) is not earlier, and
    // one taken here after they ended is not earlier than theirs.
    const std::int64_t before = CycleClock::now();
    std::vector<std::int64_t> seen(8);
    std::vector<std::thread> threads;
    for (auto& s : seen)
        threads.emplace_back([&s] { s = CycleClock::now(); });
    for (auto& t : threads)
        t.join();
    const std::int64_t after = CycleClock::now();
    for (const auto s : seen)
    {
        EXPECT_GE(s, before);
        EXPECT_LE(s, after);
    }
}
