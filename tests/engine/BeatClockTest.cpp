/*
 * Drives BeatClock block by block and checks the beat position it reaches, either running freely
 * through advance() or following an outside source through syncTo(). The clock is static state
 * shared by all the tests, so the fixture resets it before each one. A block adds blockSize / rate
 * * bpm / 60 beats, which makes the usual 480 samples at 48 kHz and 120 BPM worth 0.02 beats.
 */
#include <gtest/gtest.h>
#include <limits>

#include "engine/BeatClock.h"

namespace
{
class BeatClockTest : public ::testing::Test
{
protected:
    void SetUp() override { place(0.0); }

    // Sets every part of the shared clock, including the restart flag, so a request left by an
    // earlier test or case cannot move the next one.
    static void place(double beats, float tempo = 120.0f)
    {
        BeatClock::bpm() = tempo;
        BeatClock::position() = beats;
        BeatClock::running() = true;
        BeatClock::restartPending() = false;
    }
};

struct AdvanceCase
{
    float bpm;
    double rate;
    int blockSize;
    int blocks;
    double expectedBeats;
};

TEST_F(BeatClockTest, AdvanceAddsTheBeatsOfEachBlock)
{
    // The last row, for example, is 64 * 1500 = 96000 samples, one second at 96 kHz, which is 1.5
    // beats at 90 BPM.
    const AdvanceCase cases[] = {
        {120.0f, 48000.0, 480, 1, 0.02},
        {120.0f, 48000.0, 480, 100, 2.0},
        {60.0f, 44100.0, 441, 300, 3.0},
        {90.0f, 96000.0, 64, 1500, 1.5},
    };
    for (const auto& c : cases)
    {
        place(0.0, c.bpm);
        for (int i = 0; i < c.blocks; ++i)
            BeatClock::advance(c.blockSize, c.rate);
        EXPECT_NEAR(BeatClock::position().load(), c.expectedBeats, 1e-9) << c.bpm << " BPM at " << c.rate;
    }
}

TEST_F(BeatClockTest, PositionAboveAMillionBeatsFoldsModulo1024)
{
    // The block brings this to 1000000.5, and taking off 976 * 1024 = 999424 leaves 576.5. The
    // fraction survives, so the phase within the beat does not jump.
    place(1000000.48);
    BeatClock::advance(480, 48000.0);
    EXPECT_NEAR(BeatClock::position().load(), 576.5, 1e-6);

    place(999999.0);
    BeatClock::advance(480, 48000.0);
    EXPECT_NEAR(BeatClock::position().load(), 999999.02, 1e-6) << "below the limit nothing folds";
}

TEST_F(BeatClockTest, RestartRequestStartsTheNextAdvanceAtBeatZero)
{
    place(57.3);
    BeatClock::requestRestart();
    BeatClock::advance(480, 48000.0);
    // The position goes to zero before the block is added, so the result is 0.02 and not 0 or
    // 57.32.
    EXPECT_NEAR(BeatClock::position().load(), 0.02, 1e-12);
    EXPECT_FALSE(BeatClock::restartPending().load());

    BeatClock::advance(480, 48000.0);
    EXPECT_NEAR(BeatClock::position().load(), 0.04, 1e-12) << "a request is applied only once";
}

TEST_F(BeatClockTest, ZeroSampleRateChangesNothingAndKeepsARestartPending)
{
    place(12.5);
    BeatClock::requestRestart();
    BeatClock::advance(480, 0.0);
    // A negative rate is refused like zero; otherwise the clock would run backwards.
    BeatClock::advance(480, -48000.0);
    EXPECT_EQ(BeatClock::position().load(), 12.5);
    EXPECT_TRUE(BeatClock::restartPending().load());

    // Following a source still takes its running flag and drops the request, but does not move.
    BeatClock::syncTo(40.0, false, 480, 0.0);
    EXPECT_EQ(BeatClock::position().load(), 12.5);
    EXPECT_FALSE(BeatClock::running().load());
    EXPECT_FALSE(BeatClock::restartPending().load());
}

TEST_F(BeatClockTest, BrokenTempoLeavesThePositionUsable)
{
    // Guards against a NaN tempo poisoning the position of every synced effect for good.
    place(3.0, std::numeric_limits<float>::quiet_NaN());
    BeatClock::advance(480, 48000.0);
    // Compared exactly, since a block with an unusable tempo must add nothing at all.
    EXPECT_EQ(BeatClock::position().load(), 3.0);
}

struct SyncCase
{
    double externalOffset; // from the predicted position
    double expectedOffset;
};

TEST_F(BeatClockTest, FollowingARunningSourceEasesSmallErrorsAndSnapsLargeOnes)
{
    // Small errors are corrected by 15 percent per block, so 0.2 gives 0.03 and 0.24 gives 0.036.
    // At 0.26 the position jumps to the source at once, which puts the limit between 0.24 and 0.26
    // beats, in both directions.
    const SyncCase cases[] = {
        {0.2, 0.03}, {-0.2, -0.03}, {0.24, 0.036}, {0.26, 0.26},
        {0.3, 0.3},  {-0.3, -0.3},  {4.0, 4.0},    {0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        place(10.0);
        const double predicted = 10.02; // 120 BPM, 480 samples at 48 kHz
        BeatClock::syncTo(predicted + c.externalOffset, true, 480, 48000.0);
        EXPECT_NEAR(BeatClock::position().load(), predicted + c.expectedOffset, 1e-9)
            << "offset " << c.externalOffset;
        EXPECT_TRUE(BeatClock::running().load());
    }
}

TEST_F(BeatClockTest, FollowingAStoppedSourceTakesItsPositionEveryBlock)
{
    place(10.0);
    // The repeated 3.0 shows that a stopped source holds the clock still, and 0.0 that it may also
    // jump back.
    for (double external : {3.0, 3.0, 7.75, 0.0, 100.5})
    {
        BeatClock::syncTo(external, false, 480, 48000.0);
        EXPECT_EQ(BeatClock::position().load(), external);
        EXPECT_FALSE(BeatClock::running().load());
    }
}

TEST_F(BeatClockTest, FollowingASourceDropsAPendingRestart)
{
    place(10.0);
    BeatClock::requestRestart();
    BeatClock::syncTo(10.12, true, 480, 48000.0);
    // The prediction is 10.02, the source is 0.1 ahead, and 15 percent of that gives 10.035. A
    // restart still applied would have landed near zero.
    EXPECT_NEAR(BeatClock::position().load(), 10.035, 1e-9);
    EXPECT_FALSE(BeatClock::restartPending().load());
}
} // namespace
