#include <gtest/gtest.h>

#include "effects/time-pitch-colour/Phaser.h"
#include "support/ModulationMeasure.h"

using namespace ModulationMeasure;

namespace
{
constexpr float amplitude = 0.5f;

/** The amplitude of a tone through the phaser, one reading per period of the tone. */
struct Envelope
{
    std::vector<float> left, right;
    double perSecond;
};

Envelope toneEnvelope(Phaser& fx, double frequency, double rate, double seconds, int block = 128)
{
    const auto tone = Signals::sine(frequency, rate, (int) (rate * seconds), amplitude);
    const auto out = run(fx, tone, tone, rate, block, false);
    const int window = (int) std::ceil(rate / frequency) + 1;
    return {peakEnvelope(out.left, window), peakEnvelope(out.right, window), rate / window};
}

double dbOf(float level)
{
    return Signals::db(level / amplitude);
}

/** Two stages, no feedback: a notch wherever the chain's break frequency meets the tone. */
std::unique_ptr<Phaser> twoStages(double rate, std::initializer_list<std::pair<int, float>> more)
{
    auto fx = prepared<Phaser>(rate, {{Phaser::stages, 0}, {Phaser::feedback, 0}});
    for (auto [index, value] : more)
        fx->setParam(index, value);
    return fx;
}
} // namespace

TEST(Phaser, WithoutSweepTheNotchSitsAtFreq)
{
    // Two stages turn a tone at their break frequency by 180 degrees; half of that added to half the dry
    // tone cancels it, while a tone two octaves away passes.
    struct Case
    {
        double rate;
        float freq;
    };
    for (const auto c : {Case{48000, 800}, Case{44100, 2500}, Case{96000, 150}})
    {
        auto notch = twoStages(c.rate, {{Phaser::freq, c.freq}, {Phaser::depth, 0}});
        EXPECT_LT(dbOf(maxOf(toneEnvelope(*notch, c.freq, c.rate, 1.0).left, 20)), -50.0) << c.freq;
        auto away = twoStages(c.rate, {{Phaser::freq, c.freq}, {Phaser::depth, 0}});
        EXPECT_GT(dbOf(minOf(toneEnvelope(*away, c.freq * 4, c.rate, 1.0).left, 20)), -3.0) << c.freq;
    }
}

TEST(Phaser, FullDepthSweepsTheNotchTwoAndAHalfOctavesEachWayAtTheRate)
{
    // 800 Hz at Depth 100: the notch reaches 141 Hz and 4525 Hz once per cycle each. 70 Hz, further
    // below than a wider sweep would reach, never dips far.
    for (const float hz : {0.4f, 2.0f})
    {
        const std::initializer_list<std::pair<int, float>> sweep = {{Phaser::depth, 100}, {Phaser::rate, hz}};
        auto bottom = twoStages(48000, sweep);
        const auto low = toneEnvelope(*bottom, 141.42, 48000, 1.0 + 4.0 / hz);
        EXPECT_LT(dbOf(minOf(low.left)), -30.0) << hz;
        // One dip per cycle: the envelope's rate is the LFO rate.
        EXPECT_NEAR(cycleRate(low.left, low.perSecond), hz, hz * 0.01) << hz;

        auto top = twoStages(48000, sweep);
        EXPECT_LT(dbOf(minOf(toneEnvelope(*top, 4525.5, 48000, 1.0 + 2.0 / hz).left)), -30.0) << hz;

        auto below = twoStages(48000, sweep);
        EXPECT_GT(dbOf(minOf(toneEnvelope(*below, 70, 48000, 1.0 + 2.0 / hz).left)), -7.0) << hz;
    }
}

TEST(Phaser, SyncedSweepFollowsTheClampedTempo)
{
    struct Case
    {
        float bpm;
        double expectedHz;
    };
    // Note 1/4 (one beat); a tempo outside 20..400 counts as the nearer limit, a broken one as 20.
    for (const auto c :
         {Case{120, 2.0}, Case{0, 20.0 / 60.0}, Case{std::nanf(""), 20.0 / 60.0}, Case{900, 400.0 / 60.0}})
    {
        const BeatClockScope clock(c.bpm);
        auto fx = twoStages(48000, {{Phaser::sync, 1}, {Phaser::note, 10}, {Phaser::depth, 100}});
        // One block: the sweep inside it comes from the effect's own reading of the tempo.
        const int n = (int) (48000 * (4.0 / c.expectedHz));
        const auto env = toneEnvelope(*fx, 141.42, 48000, n / 48000.0, n);
        for (float v : env.left)
            ASSERT_TRUE(std::isfinite(v)) << c.bpm;
        EXPECT_NEAR(cycleRate(env.left, env.perSecond), c.expectedHz, c.expectedHz * 0.01) << c.bpm;
    }
}

TEST(Phaser, ExtremeFeedbackWithTwelveStagesStaysBounded)
{
    for (const float fb : {95.0f, -95.0f})
    {
        auto fx = prepared<Phaser>(
            48000, {{Phaser::stages, 4}, {Phaser::feedback, fb}, {Phaser::mix, 100}, {Phaser::rate, 10}});
        const auto loud = Signals::noise(48000 * 2, 4.0f);
        const auto out = run(*fx, loud, loud, 48000);
        for (float v : out.left)
            ASSERT_TRUE(std::isfinite(v));
        EXPECT_LT(maxOf(out.left), 100.0f) << fb;
    }
}

TEST(Phaser, SpreadOffsetsTheRightSweep)
{
    // Spread 180 puts the right notch at the bottom half a cycle after the left one.
    auto fx = twoStages(48000, {{Phaser::depth, 100}, {Phaser::rate, 1}, {Phaser::spread, 180}});
    const auto env = toneEnvelope(*fx, 141.42, 48000, 3.0);
    const size_t from = (size_t) env.perSecond, to = (size_t) (2 * env.perSecond);
    const auto leftDip =
        std::min_element(env.left.begin() + (long) from, env.left.begin() + (long) to) - env.left.begin();
    const auto rightDip =
        std::min_element(env.right.begin() + (long) from, env.right.begin() + (long) to) - env.right.begin();
    EXPECT_NEAR(std::abs((double) (leftDip - rightDip)) / env.perSecond, 0.5, 0.02);
}
