#include <gtest/gtest.h>

#include "effects/framework/TempoSync.h"
#include "effects/time-pitch-colour/Chorus.h"
#include "support/ModulationMeasure.h"

using namespace ModulationMeasure;

namespace
{
constexpr int spacing = 2400; // 50 ms between clicks: longer than any chorus delay

/** One voice, wet only, no tone filter to speak of: each click comes back once, at the voice's delay. */
std::unique_ptr<Chorus> oneVoice(double rate, std::initializer_list<std::pair<int, float>> more = {})
{
    auto fx = prepared<Chorus>(rate, {{Chorus::voices, 1}, {Chorus::mix, 100}, {Chorus::hiCut, 20000}});
    for (auto [index, value] : more)
        fx->setParam(index, value);
    return fx;
}

Stereo clicksThrough(Chorus& fx, double rate, double seconds)
{
    const auto clicks = clickTrain((int) (rate * seconds), (int) (spacing * rate / 48000));
    return run(fx, clicks, clicks, rate);
}
} // namespace

TEST(Chorus, UnpreparedChorusLeavesTheAudioAlone)
{
    Chorus fx;
    const auto tone = Signals::sine(440.0, 48000.0, 1000);
    const auto out = run(fx, tone, tone, 48000);
    EXPECT_EQ(out.left, tone);
}

TEST(Chorus, TheVoiceDelaySweepsAroundDelayByDepthAtTheRate)
{
    struct Case
    {
        double rate;
        float hz, delayMs, depth, sweepMs; // sweepMs: the expected half swing
    };
    // Slow rates, so that one of the 20 clicks a second lands close to each turning point.
    for (const auto c : {Case{48000, 0.5f, 14, 50, 3.0f}, Case{96000, 0.25f, 20, 100, 6.0f},
                         Case{44100, 0.4f, 3, 100, 2.0f}}) // 3 ms: the sweep stops at the delay less 1 ms
    {
        auto fx =
            oneVoice(c.rate, {{Chorus::rate, c.hz}, {Chorus::delay, c.delayMs}, {Chorus::depth, c.depth}});
        const auto out = clicksThrough(*fx, c.rate, 1.0 + 4.0 / c.hz);
        const auto delays = clickDelays(out.left, (int) (spacing * c.rate / 48000));
        const double perMs = c.rate / 1000.0;
        const double clicksPerSecond = 48000.0 / spacing;
        EXPECT_NEAR(cycleRate(delays, clicksPerSecond), c.hz, c.hz * 0.01) << c.rate;
        EXPECT_NEAR(maxOf(delays, 4) / perMs, c.delayMs + c.sweepMs, 0.05) << c.rate;
        EXPECT_NEAR(minOf(delays, 4) / perMs, c.delayMs - c.sweepMs, 0.05) << c.rate;
    }
}

TEST(Chorus, FullSpreadSweepsTheRightVoiceInTheOppositeDirection)
{
    // Slowly, so that the two echoes of one click, which arrive apart, meet nearly the same LFO position.
    auto fx = oneVoice(48000, {{Chorus::rate, 0.25f}, {Chorus::spread, 100}});
    const auto out = clicksThrough(*fx, 48000, 8.0);
    const auto left = clickDelays(out.left, spacing), right = clickDelays(out.right, spacing);
    for (size_t k = 4; k < left.size(); ++k)
        EXPECT_NEAR((left[k] + right[k]) / 48.0, 2 * 14.0, 0.03) << k; // mirror images around 14 ms
}

TEST(Chorus, TempoSyncLocksTheSweepToTheBeatWithTheTempoClamped)
{
    struct Case
    {
        float bpm;
        int note;
        double expectedHz;
    };
    // 1/4 = note 10 (one beat), 1/8 = note 7; tempos outside 20..400 count as the nearer limit.
    for (const auto c : {Case{120, 10, 2.0}, Case{100, 7, 100.0 / 30.0}, Case{0, 10, 20.0 / 60.0},
                         Case{1000, 15, 400.0 / 60.0 / 4.0}})
    {
        const BeatClockScope clock(c.bpm);
        auto fx = oneVoice(48000, {{Chorus::sync, 1}, {Chorus::note, (float) c.note}});
        const double seconds = std::max(4.0, 4.0 / c.expectedHz);
        const auto clicks = clickTrain((int) (48000 * seconds), spacing);
        std::vector<float> left = clicks, right = clicks;
        for (size_t i = 0; i < left.size(); i += 128)
        {
            fx->run(left.data() + i, right.data() + i, nullptr, nullptr, 128);
            // The clock as it runs at a tempo within the range.
            BeatClock::position() =
                BeatClock::position().load() + TempoSync::clampTempo(c.bpm) / 60.0 * 128 / 48000;
        }
        EXPECT_NEAR(cycleRate(clickDelays(left, spacing), 20.0), c.expectedHz, c.expectedHz * 0.01) << c.bpm;
    }
}

TEST(Chorus, DroppingVoicesFadesThemWithoutAClick)
{
    auto fx = prepared<Chorus>(48000, {{Chorus::voices, 3}, {Chorus::mix, 100}});
    const auto tone = Signals::sine(220, 48000, 48000, 0.5f);
    std::vector<float> left = tone, right = tone;
    for (size_t i = 0; i < left.size(); i += 128)
    {
        if (i == 24064)
            fx->setParam(Chorus::voices, 1);
        fx->run(left.data() + i, right.data() + i, nullptr, nullptr, 128);
    }
    double worstStep = 0.0;
    for (size_t i = 1000; i < left.size(); ++i)
        worstStep = std::max(worstStep, (double) std::abs(left[i] - left[i - 1]));
    // A 220 Hz wave of at most 0.5 x sqrt(3) moves at most 2 pi 220 / 48000 x 0.87 per sample.
    EXPECT_LT(worstStep, 6.2832 * 220 / 48000 * 0.87 * 1.1);
    // One voice at the end: the level of a lone voice, the normalising gain back at 1.
    EXPECT_NEAR(ToneMeasure::rmsDb(std::vector<float>(left.end() - 9600, left.end())),
                Signals::db(0.5 / std::sqrt(2.0)), 0.3);
}

TEST(Chorus, FeedbackRepeatsStayBoundedForALoudInput)
{
    auto fx = prepared<Chorus>(48000, {{Chorus::feedback, 60}, {Chorus::voices, 4}, {Chorus::mix, 100}});
    const auto loud = Signals::sine(100, 48000, 48000 * 2, 8.0f);
    const auto out = run(*fx, loud, loud, 48000);
    for (float v : out.left)
        ASSERT_TRUE(std::isfinite(v));
    // The wet output is the voice sum of a bounded line: the input plus at most 0.6 x 2.
    EXPECT_LT(maxOf(out.left), (8.0f + 1.2f) * 2.0f * 1.1f);
}
