// The start-up's quiet time on clocks of the test's own, with no window: where it ends, a clock that
// wraps round during it, and a clock replaced after the start.
#include <gtest/gtest.h>

#include "app/StartupQuiet.h"

#include <limits>

// Guards against a quiet time that ends a millisecond early or late, one that never ends (or ends at
// once) when the counter wraps round past its largest value, and a start taken again from a replaced
// clock.
TEST(StartupQuiet, TheQuietTimeEndsTwentySecondsAfterItsStartOnTheClockItCountsOn)
{
    constexpr auto top = std::numeric_limits<juce::uint32>::max();
    struct Case
    {
        const char* what;
        juce::uint32 startMs, nowMs;
        bool quiet;
    };
    const Case cases[] = {
        {"at the start", 5000, 5000, true},
        {"a millisecond before its end", 5000, 5000 + StartupQuiet::quietMs - 1, true},
        {"at its end", 5000, 5000 + StartupQuiet::quietMs, false},
        {"long after", 5000, 5000 + 30 * StartupQuiet::quietMs, false},
        {"started just before the counter wraps, now after it", top - 100, 200, true},
        {"the wrap and then the whole time", top - 100, StartupQuiet::quietMs - 101, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::uint32 now = c.nowMs;
        const StartupQuiet given{[&now] { return now; }, c.startMs};
        EXPECT_EQ(given.quiet(), c.quiet);
        EXPECT_EQ(given.over(), !c.quiet);

        // Taken at construction from the clock itself: the same answer once the clock moves on alike.
        now = c.startMs;
        const StartupQuiet taken{[&now] { return now; }};
        EXPECT_EQ(taken.startedAtMs(), c.startMs);
        now = c.nowMs;
        EXPECT_EQ(taken.quiet(), c.quiet);
    }
}

TEST(StartupQuiet, AClockReplacedAfterTheStartCountsFromWhereTheStartWasTaken)
{
    juce::uint32 first = 1000, second = 0;
    StartupQuiet quiet{[&first] { return first; }};
    ASSERT_EQ(quiet.startedAtMs(), 1000u);
    quiet.useClock([&second] { return second; });
    for (const auto& [now, expectQuiet] : {std::pair<juce::uint32, bool>{1000, true},
                                           {1000 + StartupQuiet::quietMs - 1, true},
                                           {1000 + StartupQuiet::quietMs, false}})
    {
        second = now;
        first = 0; // the clock it started on no longer counts
        EXPECT_EQ(quiet.quiet(), expectQuiet) << now;
        EXPECT_EQ(quiet.startedAtMs(), 1000u);
    }
    // The system's counter, as the window counts by default, has just started.
    EXPECT_TRUE(StartupQuiet().quiet());
}
