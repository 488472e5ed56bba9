/*
 * Measures the auto-pan's left and right gains, parked and in motion, under a chosen pan law.
 * LawSwitches carries the law and reaches the effect through followSwitches() before audio runs,
 * while BeatClockScope sets the tempo and transport for the synced cases.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/AutoPan.h"
#include "effects/framework/EffectSwitches.h"
#include "support/EffectBlocks.h"
#include "support/ModulationMeasure.h"

using namespace ModulationMeasure;

namespace
{

/** Switches of a session with this pan law. */
struct LawSwitches : EffectSwitches
{
    explicit LawSwitches(float lawDb) { panLawDb = lawDb; }
};

Stereo ones(AutoPan& fx, double rate, double seconds)
{
    // A constant input of 1 makes each output sample equal to the gain of its side.
    const std::vector<float> dc((size_t) (rate * seconds), 1.0f);
    return run(fx, dc, dc, rate);
}
} // namespace

TEST(AutoPan, ParkedPositionsGiveThePanLawGains)
{
    struct Case
    {
        // The centre gains are the law as a factor: 10^(-3/20) = 0.7079 and 10^(-6/20) = 0.5012.
        // At the far ends the law makes no difference.
        float lawDb, centre, left, right;
    };
    // Depth 0 parks the pan at "Centre"; laws outside -6..-3 dB count as the nearer limit.
    for (const auto c :
         {Case{-3, 0, 0.7079f, 0.7079f}, Case{-6, 0, 0.5012f, 0.5012f}, Case{-9, 0, 0.5012f, 0.5012f},
          Case{0, 0, 0.7079f, 0.7079f}, Case{-3, -100, 1, 0}, Case{-6, 100, 0, 1}, Case{-4.5f, -100, 1, 0}})
    {
        const LawSwitches law(c.lawDb);
        auto fx =
            prepared<AutoPan>(48000, {{AutoPan::sync, 0}, {AutoPan::depth, 0}, {AutoPan::centre, c.centre}});
        fx->followSwitches(&law);
        const auto out = ones(*fx, 48000, 0.1);
        EXPECT_NEAR(out.left.back(), c.left, 2e-4f) << c.lawDb << " " << c.centre;
        EXPECT_NEAR(out.right.back(), c.right, 2e-4f) << c.lawDb << " " << c.centre;
        // This effect uses the gain reduction meter for its pan position, from -1 at hard left to
        // 1 at hard right.
        EXPECT_NEAR(fx->gainReductionDb.load(), c.centre / 100.0f, 1e-6f);
    }
}

TEST(AutoPan, TheSignalSwingsSideToSideAtTheRate)
{
    const LawSwitches law(-3.0f);
    for (const float hz : {0.5f, 3.0f, 20.0f})
    {
        auto fx = prepared<AutoPan>(48000, {{AutoPan::sync, 0}, {AutoPan::rate, hz}, {AutoPan::smooth, 0}});
        fx->followSwitches(&law);
        const auto out = ones(*fx, 48000, 8.0);
        EXPECT_NEAR(cycleRate(out.left, 48000), hz, hz * 0.002) << hz;
        EXPECT_NEAR(cycleRate(out.right, 48000), hz, hz * 0.002) << hz;
        // Depth 100: hard left and hard right in turn, and the power of the two sides stays constant
        // under the -3 dB law.
        EXPECT_NEAR(maxOf(out.left), 1.0f, 1e-3f);
        EXPECT_NEAR(minOf(out.left), 0.0f, 1e-3f);
        // The stride of 1009 samples does not divide the cycle lengths, such as 2400 samples at 20
        // Hz, so the checks land on changing phases. At the centre the sum is 2 * 0.7079^2 =
        // 1.002, within the tolerance.
        for (size_t i = 0; i < out.left.size(); i += 1009)
            EXPECT_NEAR(out.left[i] * out.left[i] + out.right[i] * out.right[i], 1.0f, 0.01f) << i;
    }
}

TEST(AutoPan, SyncedPanFollowsTheBeatAndWaitsWhileTheTransportIsStopped)
{
    const LawSwitches law(-3.0f);
    {
        // 1/4 at 150 BPM: 2.5 Hz.
        const BeatClockScope clock(150);
        auto fx = prepared<AutoPan>(48000, {{AutoPan::sync, 1}, {AutoPan::note, 10}, {AutoPan::smooth, 0}});
        fx->followSwitches(&law);
        const auto out = ones(*fx, 48000, 4.0);
        EXPECT_NEAR(cycleRate(out.left, 48000), 2.5, 0.005);
    }
    {
        // The false stops the transport. The tone must then come through unchanged, without even
        // the centre gain of the pan law.
        const BeatClockScope clock(120, 0.0, false);
        auto fx = prepared<AutoPan>(48000, {{AutoPan::sync, 1}});
        const auto tone = Signals::sine(440, 48000, 4800);
        const auto out = run(*fx, tone, tone, 48000);
        EXPECT_EQ(out.left, tone);
        EXPECT_EQ(out.right, tone);
    }
}
