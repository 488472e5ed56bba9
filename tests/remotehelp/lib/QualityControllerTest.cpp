#include "remotehelp/lib/QualityController.h"

#include <gtest/gtest.h>

using norvex::veyra::help::QualityController;

namespace
{

/** Gives the controller one frame sent and a queue estimate of q ms, then one step at now. */
bool stepWithQueue(QualityController& c, double q, int64_t now)
{
    c.frameSent();
    c.queueMs = q;
    c.hasQueue = true;
    return c.step(now);
}

} // namespace

TEST(QualityController, ModesStartAtTheirStartRungUntilTheLinkIsKnown)
{
    QualityController c;
    EXPECT_EQ(c.rung, 2);
    c.setMode(2, true, 0);
    EXPECT_EQ(c.rung, 4);
    QualityController d;
    d.setMode(1, true, 0);
    EXPECT_EQ(d.rung, 2);
}

TEST(QualityController, AStepDownPositionIsKeptWithinTheNewModesLimits)
{
    QualityController c;
    int64_t now = 10000;
    for (int i = 0; i < 10 && c.rung < 6; ++i, now += 500)
        stepWithQueue(c, 300, now);
    ASSERT_EQ(c.rung, 6) << "balance without half size stops at 6";
    c.setMode(1, true, now);
    EXPECT_EQ(c.rung, 4);
    QualityController d;
    now = 10000;
    for (int i = 0; i < 10 && d.rung < 6; ++i, now += 500)
        stepWithQueue(d, 300, now);
    d.setMode(2, true, now);
    EXPECT_EQ(d.rung, 6);
}

TEST(QualityController, TheCapOfEachModeHolds)
{
    struct Case
    {
        uint8_t mode;
        bool half;
        int cap;
    };
    for (const Case& k :
         {Case{0, false, 6}, Case{0, true, 7}, Case{2, true, 8}, Case{2, false, 6}, Case{1, true, 4}})
    {
        QualityController c;
        c.setMode(k.mode, k.half, 0);
        int64_t now = 1000;
        for (int i = 0; i < 20; ++i, now += 500)
            stepWithQueue(c, 1000, now);
        EXPECT_EQ(c.rung, k.cap) << int(k.mode) << " " << k.half;
    }
}

TEST(QualityController, ALargeQueueMovesTwoRungsAndAModerateOneMovesOne)
{
    QualityController a, b;
    stepWithQueue(a, 650, 1000);
    stepWithQueue(b, 450, 1000);
    EXPECT_EQ(a.rung, 4);
    EXPECT_EQ(b.rung, 3);
}

TEST(QualityController, StepsDownAreAtLeast400MsApart)
{
    QualityController c;
    ASSERT_TRUE(stepWithQueue(c, 450, 1000));
    EXPECT_FALSE(stepWithQueue(c, 450, 1250));
    EXPECT_TRUE(stepWithQueue(c, 450, 1450));
    EXPECT_EQ(c.rung, 4);
}

TEST(QualityController, AStepUpUndoneWithin3sDoublesTheHold)
{
    QualityController c;
    int64_t now = 1000;
    stepWithQueue(c, 450, now); // down to 3, hold 2 s
    ASSERT_EQ(c.rung, 3);
    // Good link: up once 1 s of good steps has passed and the hold is over.
    for (now = 1200; c.rung == 3 && now < 10000; now += 200)
        stepWithQueue(c, 10, now);
    ASSERT_EQ(c.rung, 2);
    const int64_t up = now - 200;
    stepWithQueue(c, 450, up + 2000); // down again within 3 s: the hold becomes 4 s
    ASSERT_EQ(c.rung, 3);
    int64_t nextUp = 0;
    for (now = up + 2200; now < up + 20000; now += 200)
        if (stepWithQueue(c, 10, now))
        {
            nextUp = now;
            break;
        }
    EXPECT_GE(nextUp, up + 2000 + 4000);
}

TEST(QualityController, AnAckAtItsOwnSendTimeIsIgnored)
{
    QualityController c;
    c.ackSample(5000, 1000, 5000, 1000);
    EXPECT_EQ(c.lineRate(), 0.0);
    EXPECT_FALSE(c.hasQueue);
}

TEST(QualityController, TheWindowFollowsLineRateAndBaseDelayWithinItsLimits)
{
    struct Case
    {
        double kbps, baseMs;
        uint64_t window;
    };
    for (const Case& k : {Case{8000, 20, 120000}, Case{80000, 20, 131072}, Case{400, 10, 8192}})
    {
        QualityController c;
        // One sample of rate kbps whose round trip is all base delay: bytes over (base) ms.
        const int64_t rttMicros = int64_t(k.baseMs * 1000);
        const int64_t bytes = int64_t(k.kbps * 1000 / 8 * k.baseMs / 1000);
        // A tiny frame keeps the transmit time near 0, so the base delay is the whole round trip.
        c.ackSample(1000000, bytes, 1000000 + rttMicros, 1);
        EXPECT_NEAR(c.lineRate(), k.kbps, k.kbps * 0.001);
        EXPECT_NEAR(c.baseDelay(), k.baseMs, 0.05);
        EXPECT_NEAR(double(c.window()), double(k.window), 2.0);
    }
}

TEST(QualityController, AnIdleStepHalvesTheQueueAndChangesNothingElse)
{
    QualityController c;
    c.queueMs = 300;
    c.hasQueue = true;
    EXPECT_FALSE(c.step(1000));
    EXPECT_EQ(c.queueMs, 150);
    EXPECT_EQ(c.rung, 2);
}
