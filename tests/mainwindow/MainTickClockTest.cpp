#include <gtest/gtest.h>

#include "mainwindow/MainTickClock.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace
{
constexpr int ticksPerSecond = 30;
constexpr double periodMs = 1000.0 / ticksPerSecond;

/** A clock on a component that is on no screen, so only the calls a test makes reach it. */
struct ClockRig
{
    juce::Component owner;
    std::vector<double> ticks;
    double now = 100000.0;
    MainTickClock clock{owner, ticksPerSecond, [this] { ticks.push_back(now); }};

    void frameAt(double ms)
    {
        now = ms;
        clock.frameArrived(ms);
    }
    void timerAt(double ms)
    {
        now = ms;
        clock.timerFired(ms);
    }
};

struct DisplayRate
{
    const char* name;
    double frameMs;
};

void PrintTo(const DisplayRate& rate, std::ostream* os)
{
    *os << rate.name;
}
} // namespace

class MainTickClockFrames : public ::testing::TestWithParam<DisplayRate>
{
};

// A display whose frames do not divide the tick's period must still give the tick its pace, never
// leaving it waiting much longer than a period for its frame.
TEST_P(MainTickClockFrames, KeepThePaceOnAverageAndNeverLeaveATickLongOverdue)
{
    const auto rate = GetParam();
    ClockRig rig;
    rig.clock.start();
    const double start = rig.now;
    for (double t = start; t < start + 10000.0; t += rate.frameMs)
        rig.frameAt(t);
    EXPECT_TRUE(rig.clock.followsFrames());
    const int expected = juce::jmin(10 * ticksPerSecond, juce::roundToInt(10000.0 / rate.frameMs));
    EXPECT_NEAR((int) rig.ticks.size(), expected, 1) << rate.name;
    double longest = 0.0;
    for (size_t i = 1; i < rig.ticks.size(); ++i)
        longest = std::max(longest, rig.ticks[i] - rig.ticks[i - 1]);
    EXPECT_LE(longest, std::max(periodMs, rate.frameMs) + rate.frameMs) << rate.name;
}

INSTANTIATE_TEST_SUITE_P(Displays, MainTickClockFrames,
                         ::testing::Values(DisplayRate{"100 Hz", 10.0}, DisplayRate{"60 Hz", 1000.0 / 60.0},
                                           DisplayRate{"62.5 Hz", 16.0}, DisplayRate{"75 Hz", 1000.0 / 75.0},
                                           DisplayRate{"144 Hz", 1000.0 / 144.0},
                                           DisplayRate{"30 Hz", 1000.0 / 30.0},
                                           DisplayRate{"24 Hz", 1000.0 / 24.0}),
                         [](const auto& info)
                         {
                             auto name = juce::String(info.param.name).retainCharacters("0123456789");
                             return "At" + name.toStdString();
                         });

TEST(MainTickClock, TicksOnItsTimerUntilTheFirstFrameThenOnlyOnFrames)
{
    ClockRig rig;
    rig.clock.start();
    EXPECT_FALSE(rig.clock.followsFrames());
    for (int i = 0; i < 3; ++i)
        rig.timerAt(rig.now + periodMs);
    EXPECT_EQ(rig.ticks.size(), 3u);

    rig.frameAt(rig.now + periodMs);
    EXPECT_TRUE(rig.clock.followsFrames());
    EXPECT_EQ(rig.ticks.size(), 4u);
    // The timer now watches: with frames coming it ticks nothing of its own.
    rig.frameAt(rig.now + periodMs);
    rig.timerAt(rig.now + 1.0);
    EXPECT_EQ(rig.ticks.size(), 5u);
    EXPECT_TRUE(rig.clock.followsFrames());
}

// A window whose frames stop (put away on a display that stops drawing it) must keep its tick, which
// drives the engine's upkeep too.
TEST(MainTickClock, TakesTheTickBackOnItsTimerOnceFramesStayAwayLongerThanTheWatch)
{
    ClockRig rig;
    rig.clock.start();
    rig.frameAt(rig.now);
    const double lastFrame = rig.now;
    ASSERT_EQ(rig.ticks.size(), 1u);
    rig.timerAt(lastFrame + MainTickClock::watchMs);
    EXPECT_EQ(rig.ticks.size(), 1u);
    EXPECT_TRUE(rig.clock.followsFrames());
    rig.timerAt(lastFrame + MainTickClock::watchMs + 1.0);
    EXPECT_EQ(rig.ticks.size(), 2u);
    EXPECT_FALSE(rig.clock.followsFrames());
    rig.timerAt(rig.now + periodMs);
    EXPECT_EQ(rig.ticks.size(), 3u);
    // And frames that come back take it over again.
    rig.frameAt(rig.now + periodMs);
    EXPECT_TRUE(rig.clock.followsFrames());
    EXPECT_EQ(rig.ticks.size(), 4u);
}

TEST(MainTickClock, AStoppedClockTicksNeitherOnFramesNorOnItsTimer)
{
    ClockRig rig;
    rig.clock.start();
    rig.frameAt(rig.now);
    rig.clock.stop();
    EXPECT_FALSE(rig.clock.isRunning());
    rig.frameAt(rig.now + periodMs);
    rig.timerAt(rig.now + MainTickClock::watchMs * 2.0);
    EXPECT_EQ(rig.ticks.size(), 1u);
}

// Guards against the clock's watch waking the process four times a second for nothing while the
// display's frames keep coming, which is all the time a window is on screen.
TEST(MainTickClock, OnADisplaysFramesItsTimerNeverWakesAndFramesThatStopStillHandTheTickBack)
{
    X11Support::tolerateXErrors(); // no window manager frames the window here
    juce::Component window;
    window.setBounds(100, 100, 200, 120);
    window.addToDesktop(0);
    window.setVisible(true);
    int ticks = 0;
    MainTickClock clock(window, ticksPerSecond, [&ticks] { ++ticks; });
    clock.start();
    ASSERT_TRUE(pumpMessagesUntil([&] { return clock.followsFrames(); }, 10000)) << "no frames came";

    ticks = 0;
    ASSERT_TRUE(pumpMessagesUntil([&] { return ticks >= 2 * ticksPerSecond; }, 20000));
    EXPECT_TRUE(clock.followsFrames());
    EXPECT_EQ(clock.wakesWhileFramesCame(), 0) << "over about two seconds of frames";

    window.removeFromDesktop();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !clock.followsFrames(); }, 5000))
        << "frames gone, the timer takes the tick back";
    ticks = 0;
    EXPECT_TRUE(pumpMessagesUntil([&] { return ticks >= 3; }, 5000)) << "and ticks on it";
    clock.stop();
}
