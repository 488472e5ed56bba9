#include <gtest/gtest.h>

#include "effects/time-pitch-colour/Tremolo.h"
#include "support/ModulationMeasure.h"

using namespace ModulationMeasure;

namespace
{
/** A steady level of 0.5 through the tremolo: the output is half the gain curve itself. */
Stereo steadyThrough(Tremolo& fx, double rate, double seconds, int block = 128)
{
    const std::vector<float> dc((size_t) (rate * seconds), 0.5f);
    return run(fx, dc, dc, rate, block);
}

} // namespace

TEST(Tremolo, FreeRateIsTheModulationRateOfTheOutput)
{
    struct Case
    {
        double rate;
        float hz;
        int shape;
    };
    for (const auto c : {Case{48000, 5, LfoWave::sine}, Case{44100, 12, LfoWave::triangle},
                         Case{96000, 0.5f, LfoWave::sine}, Case{48000, 30, LfoWave::square}})
    {
        auto fx = prepared<Tremolo>(c.rate, {{Tremolo::sync, 0},
                                             {Tremolo::rate, c.hz},
                                             {Tremolo::shape, (float) c.shape},
                                             {Tremolo::depth, 100},
                                             {Tremolo::smooth, 0}});
        const auto out = steadyThrough(*fx, c.rate, 1.0 + 4.0 / c.hz);
        EXPECT_NEAR(cycleRate(out.left, c.rate), c.hz, c.hz * 0.002) << c.rate << " " << c.hz;
        // Depth 100 swings the gain through the whole range 0..1.
        EXPECT_LT(minOf(out.left), 0.5f * 0.01f);
        EXPECT_GT(maxOf(out.left), 0.5f * 0.99f);
    }
}

TEST(Tremolo, DepthSetsTheTroughAndStereoOffsetsTheRightSide)
{
    auto fx = prepared<Tremolo>(
        48000, {{Tremolo::sync, 0}, {Tremolo::rate, 4}, {Tremolo::depth, 60}, {Tremolo::stereo, 180}});
    const auto out = steadyThrough(*fx, 48000, 2.0);
    // Depth 60: the gain runs from 0.4 to 1.
    EXPECT_NEAR(minOf(out.left, 4800) / 0.5f, 0.4f, 0.005f);
    EXPECT_NEAR(maxOf(out.left, 4800) / 0.5f, 1.0f, 0.005f);
    // 180 degrees: one side is loudest where the other is quietest, so the two gains add to a constant.
    for (size_t i = 4800; i < out.left.size(); i += 97)
        EXPECT_NEAR((out.left[i] + out.right[i]) / 0.5f, 1.4f, 0.01f) << i;
}

TEST(Tremolo, SyncedRateFollowsTheTempoClampedToTwentyToFourHundred)
{
    struct Case
    {
        float bpm;
        int note;
        double expectedHz;
    };
    // 1/8 = note 7 (half a beat), 1/4 = note 10, 1/1 = note 15 (four beats).
    for (const auto c : {Case{120, 7, 4.0}, Case{90, 10, 1.5}, Case{0, 10, 20.0 / 60.0},
                         Case{-40, 7, 40.0 / 60.0}, Case{2000, 15, 400.0 / 60.0 / 4.0}})
    {
        const BeatClockScope clock(c.bpm);
        auto fx = prepared<Tremolo>(48000, {{Tremolo::sync, 1},
                                            {Tremolo::note, (float) c.note},
                                            {Tremolo::depth, 100},
                                            {Tremolo::smooth, 0}});
        // One long block: the rate inside it comes from the effect's own reading of the tempo, whatever
        // the clock does with a tempo out of range.
        const std::vector<float> dc(48000 * 12, 0.5f);
        const auto out = run(*fx, dc, dc, 48000, (int) dc.size(), false);
        EXPECT_NEAR(cycleRate(out.left, 48000), c.expectedHz, c.expectedHz * 0.002) << c.bpm;
    }
}

TEST(Tremolo, SyncedPhaseFollowsTheBeatAndAStoppedTransportLeavesTheAudioAlone)
{
    {
        // Quarter notes at 120 BPM from beat 0.25: the sine's trough (gain 0) falls at 3/4 of each beat.
        const BeatClockScope clock(120, 0.25);
        auto fx = prepared<Tremolo>(
            48000, {{Tremolo::sync, 1}, {Tremolo::note, 10}, {Tremolo::depth, 100}, {Tremolo::smooth, 0}});
        const auto out = steadyThrough(*fx, 48000, 1.0);
        const auto trough = std::min_element(out.left.begin(), out.left.begin() + 24000) - out.left.begin();
        EXPECT_NEAR((double) trough, 12000.0, 2.0); // half a beat after the start
    }
    {
        const BeatClockScope clock(120, 0.0, false);
        auto fx = prepared<Tremolo>(48000, {{Tremolo::sync, 1}, {Tremolo::depth, 100}});
        const auto tone = Signals::sine(440, 48000, 4800);
        const auto out = run(*fx, tone, tone, 48000);
        EXPECT_EQ(out.left, tone);
        EXPECT_EQ(out.right, tone);
    }
}

TEST(Tremolo, FreePhaseFoldsWithoutAJumpAfterThousandsOfCycles)
{
    // 30 Hz for 40 s passes the 1024-cycle fold at 34.1 s; the curve must stay as smooth as before it.
    auto fx = prepared<Tremolo>(
        48000, {{Tremolo::sync, 0}, {Tremolo::rate, 30}, {Tremolo::depth, 100}, {Tremolo::smooth, 0}});
    const auto out = steadyThrough(*fx, 48000, 40.0);
    double worstStep = 0.0;
    for (size_t i = 1; i < out.left.size(); ++i)
        worstStep = std::max(worstStep, (double) std::abs(out.left[i] - out.left[i - 1]));
    // The steepest step of a 30 Hz sine gain of 0.5 amplitude (times the 0.5 level): pi x 30 / 48000 x 0.5.
    EXPECT_LT(worstStep, 3.14159 * 30 / 48000 * 0.5 * 1.01);
    EXPECT_NEAR(cycleRate(std::vector<float>(out.left.begin() + 33 * 48000, out.left.end()), 48000), 30.0,
                0.05);
}

TEST(Tremolo, SmoothingRoundsTheSquareAndRandomHoldsOneLevelPerCycle)
{
    // 2 Hz square: the gain drops from 1 to 0 half-way through each cycle, at 0.25 s.
    auto dropOf = [](const std::vector<float>& x)
    { return (size_t) (std::find_if(x.begin(), x.end(), [](float v) { return v < 0.4999f; }) - x.begin()); };
    {
        auto fx = prepared<Tremolo>(48000, {{Tremolo::sync, 0},
                                            {Tremolo::rate, 2},
                                            {Tremolo::shape, LfoWave::square},
                                            {Tremolo::depth, 100},
                                            {Tremolo::smooth, 0}});
        const auto out = steadyThrough(*fx, 48000, 1.0);
        const size_t drop = dropOf(out.left);
        // Without smoothing the square jumps from full gain to silence in one sample.
        EXPECT_NEAR((double) drop, 12000.0, 1.0);
        EXPECT_FLOAT_EQ(out.left[drop - 1], 0.5f);
        EXPECT_FLOAT_EQ(out.left[drop], 0.0f);
    }
    {
        auto fx = prepared<Tremolo>(48000, {{Tremolo::sync, 0},
                                            {Tremolo::rate, 2},
                                            {Tremolo::shape, LfoWave::square},
                                            {Tremolo::depth, 100},
                                            {Tremolo::smooth, 10}});
        const auto out = steadyThrough(*fx, 48000, 1.0);
        const size_t drop = dropOf(out.left);
        EXPECT_NEAR((double) drop, 12000.0, 1.0);
        // 10 ms smoothing: one time constant (480 samples) after the edge the gain is down to 1/e.
        EXPECT_NEAR(out.left[drop - 1 + 480] / 0.5f, std::exp(-1.0f), 0.01f);
    }
    {
        auto fx = prepared<Tremolo>(48000, {{Tremolo::sync, 0},
                                            {Tremolo::rate, 10},
                                            {Tremolo::shape, LfoWave::random},
                                            {Tremolo::depth, 100},
                                            {Tremolo::smooth, 0}});
        const auto out = steadyThrough(*fx, 48000, 1.0);
        int changes = 0;
        std::vector<float> levels;
        for (size_t i = 1; i < out.left.size(); ++i)
            if (out.left[i] != out.left[i - 1])
            {
                ++changes;
                levels.push_back(out.left[i]);
            }
        EXPECT_EQ(changes, 9); // a new level at each of the ten cycles after the first
        EXPECT_GT(maxOf(levels) - minOf(levels), 0.1f);
    }
}
