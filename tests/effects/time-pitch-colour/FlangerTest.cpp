#include <gtest/gtest.h>

#include "effects/time-pitch-colour/Flanger.h"
#include "support/ModulationMeasure.h"
#include "support/Spectrum.h"

using namespace ModulationMeasure;

namespace
{
constexpr int spacing = 960; // 20 ms between clicks, beyond the longest delay of 15.2 ms

} // namespace

TEST(Flanger, UnpreparedFlangerLeavesTheAudioAlone)
{
    Flanger fx;
    const auto tone = Signals::sine(440.0, 48000.0, 1000);
    EXPECT_EQ(run(fx, tone, tone, 48000).left, tone);
}

TEST(Flanger, TheDelaySweepsFromATenthToNineTenthsMoreOfDelayAtTheRate)
{
    struct Case
    {
        double rate;
        float hz, delayMs, depth;
    };
    for (const auto c : {Case{48000, 0.25f, 2, 70}, Case{44100, 0.5f, 8, 100}, Case{96000, 0.4f, 5, 50}})
    {
        // Wet only and no feedback: each click comes back once, at the swept delay.
        auto fx = prepared<Flanger>(c.rate, {{Flanger::rate, c.hz},
                                             {Flanger::delay, c.delayMs},
                                             {Flanger::depth, c.depth},
                                             {Flanger::feedback, 0},
                                             {Flanger::mix, 100}});
        const int gap = (int) (spacing * c.rate / 48000);
        const auto clicks = clickTrain((int) (c.rate * (1.0 + 4.0 / c.hz)), gap);
        const auto out = run(*fx, clicks, clicks, c.rate);
        const auto delays = clickDelays(out.left, gap);
        const double perMs = c.rate / 1000.0, swing = c.depth * 0.01 * 0.9;
        EXPECT_NEAR(cycleRate(delays, 50.0), c.hz, c.hz * 0.01) << c.rate;
        EXPECT_NEAR(maxOf(delays) / perMs, c.delayMs * (1 + swing), 0.02) << c.rate;
        EXPECT_NEAR(minOf(delays) / perMs, c.delayMs * (1 - swing), 0.02) << c.rate;
    }
}

TEST(Flanger, FeedbackSignSetsThePeaksOrTheNotchesOfTheComb)
{
    // A fixed 1 ms comb (Depth 0) on white noise. The feedback goes round once per delay and one sample
    // more (49 samples), so positive feedback peaks at multiples of 48000 / 49 Hz and negative feedback
    // half-way between them.
    const double spacingHz = 48000.0 / 49.0;
    for (const float fb : {90.0f, -90.0f})
    {
        auto fx = prepared<Flanger>(48000, {{Flanger::depth, 0},
                                            {Flanger::delay, 1},
                                            {Flanger::feedback, fb},
                                            {Flanger::mix, 100},
                                            {Flanger::hiCut, 20000}});
        const auto noise = Signals::noise(SpectrumMeasure::Spectrum::size + 4800, 0.1f);
        const auto out = run(*fx, noise, noise, 48000);
        const SpectrumMeasure::Spectrum spectrum(out.left, 4800, 48000);
        double onPeaks = 0.0, between = 0.0;
        for (int k = 1; k <= 5; ++k)
        {
            onPeaks += spectrum.dbAt(k * spacingHz);
            between += spectrum.dbAt((k + 0.5) * spacingHz);
        }
        if (fb > 0)
            EXPECT_GT(onPeaks - between, 5 * 15.0);
        else
            EXPECT_GT(between - onPeaks, 5 * 15.0);
    }
}

TEST(Flanger, SyncedSweepFollowsTheTempoAndSpreadOffsetsTheRightSide)
{
    const BeatClockScope clock(150);
    // 1/1 at 150 BPM: 0.625 Hz; Spread 180: the right delay is the mirror image of the left one.
    auto fx = prepared<Flanger>(48000, {{Flanger::sync, 1},
                                        {Flanger::note, 15},
                                        {Flanger::spread, 180},
                                        {Flanger::feedback, 0},
                                        {Flanger::mix, 100},
                                        {Flanger::depth, 50},
                                        {Flanger::delay, 4}});
    const auto clicks = clickTrain(48000 * 7, 480); // 100 clicks a second
    const auto out = run(*fx, clicks, clicks, 48000);
    const auto left = clickDelays(out.left, 480), right = clickDelays(out.right, 480);
    EXPECT_NEAR(cycleRate(left, 100.0), 0.625, 0.006);
    for (size_t k = 0; k < left.size(); ++k)
        EXPECT_NEAR((left[k] + right[k]) / 48.0, 2 * 4.0, 0.05) << k;
}
