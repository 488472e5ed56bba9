/*
 * Drives the pitch shifter with tones, noise and broken samples, and compares its output with
 * values worked out from the settings. Nearly all tests get an effect from prepared() and feed it
 * in chunks of 512 samples, through runBlocks() or a loop of their own where a setting changes
 * during playback. The reported latency ties the checks together: output sample i answers input
 * sample i minus the latency, so measurements start after that delay has passed. The effect works
 * in place, so a buffer passed to run() holds the output afterwards.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/TransposerEffect.h"
#include "support/AllocationCounter.h"
#include "support/PitchEffectRun.h"
#include "support/Signals.h"
#include "support/SpectrumPeak.h"
#include "support/Voices.h"

#include <cmath>
#include <limits>

namespace
{
// Serves both as the size given to prepare() and as the length of each run. The hand-written loops
// have no shorter last block, so their signals must be whole multiples of it: 96256 is 188 blocks
// and 48128 is 94.
constexpr int block = 512;

// Takes the signals by value, so a caller's own vectors stay unchanged and can be compared with
// the output.
StereoRun runBlocks(InsertEffect& fx, std::vector<float> left, std::vector<float> right)
{
    return runStereo(fx, std::move(left), std::move(right), block);
}

// Window and Mix keep their defaults here; a test that needs other values sets them afterwards.
std::unique_ptr<InsertEffect> prepared(double rate, float transpose = 0.0f, float fine = 0.0f)
{
    auto fx = makeTransposerEffect();
    fx->prepare(rate, block);
    fx->setParam(TransposerEffect::transpose, transpose);
    fx->setParam(TransposerEffect::fine, fine);
    return fx;
}
} // namespace

TEST(TransposerEffect, LatencyDependsOnTheWindowAndTheRateButNotThePitch)
{
    struct Case
    {
        double rate;
        float window;
        int latency;
    };
    // At 50 ms the latency is about 61.5 ms at each of the three rates (2955 / 48000, 5907 /
    // 96000). It doesn't grow in proportion to the window: at 48 kHz, going from 20 to 50 ms adds
    // 240 samples, from 50 to 100 ms another 613.
    for (const Case c : {Case{44100, 50, 2716}, Case{48000, 50, 2955}, Case{96000, 50, 5907},
                         Case{48000, 20, 2715}, Case{48000, 100, 3568}})
        for (float transpose : {-12.0f, 0.0f, 12.0f})
        {
            auto fx = prepared(c.rate, transpose);
            fx->setParam(TransposerEffect::window, c.window);
            EXPECT_EQ(fx->latencySamples(), c.latency) << c.rate << " Hz, " << c.window << " ms";
        }
}

TEST(TransposerEffect, NoTransposeGivesTheInputBackOneLatencyLate)
{
    const double rate = 48000.0;
    auto fx = prepared(rate);
    const auto in = Voices::tone(220.0, rate, 48000, 0.5f, 6, 5.0, 30.0);
    // Different signals left and right, so swapped or mixed channels would fail the comparison.
    const auto noise = Signals::noise(48000, 0.3f);
    const auto out = runBlocks(*fx, in, noise);
    const int L = fx->latencySamples();
    float worst = 0.0f;
    for (int i = L; i < 48000; ++i)
    {
        worst = std::max(worst, std::abs(out.left[(size_t) i] - in[(size_t) (i - L)]));
        worst = std::max(worst, std::abs(out.right[(size_t) i] - noise[(size_t) (i - L)]));
    }
    EXPECT_LT(worst, 1.0e-5f);

    // The dry path lies less than a sample from the wet one: Mix 0 delays a sine by the grain delay.
    auto dry = prepared(rate);
    dry->setParam(TransposerEffect::mix, 0.0f);
    const auto sine = Signals::sine(440.0, rate, 24000, 0.5f);
    const auto dryOut = runBlocks(*dry, sine, sine);
    const int at = 12000;
    double bestLag = 0.0, bestError = 1e9;
    // Tries lags in steps of 0.01 sample and keeps the one with the least squared error. The range
    // is wider than the accepted L - 1 to L, so a wrong delay can show itself. One cycle of 440 Hz
    // is about 109 samples, so a neighbouring cycle can't match by mistake.
    for (double lag = L - 1.5; lag <= L + 0.5; lag += 0.01)
    {
        double e = 0.0;
        for (int i = at; i < at + 2000; ++i)
        {
            const double expected = 0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * (i - lag) / rate);
            e += std::pow(dryOut.left[(size_t) i] - expected, 2.0);
        }
        if (e < bestError)
        {
            bestError = e;
            bestLag = lag;
        }
    }
    EXPECT_GT(bestLag, L - 1.0);
    EXPECT_LE(bestLag, L);
    EXPECT_LT(std::sqrt(bestError / 2000), 1e-3);
}

TEST(TransposerEffect, ShiftedSignalsSoundAtThePitchRatio)
{
    const double rate = 48000.0;
    struct Case
    {
        float transpose, fine, window;
    };
    for (const Case c : {Case{12, 0, 50}, Case{-12, 0, 50}, Case{7, 0, 50}, Case{-5, 30, 50},
                         Case{3, -20, 20}, Case{-7, 0, 100}})
    {
        SCOPED_TRACE(testing::Message() << c.transpose << " st " << c.fine << " ct, " << c.window << " ms");
        // Fine is in hundredths of a semitone: -5 st and 30 ct make -4.7 semitones, a ratio of
        // about 0.762, so 330 Hz should come out near 251.6 Hz.
        const double ratio = std::exp2((c.transpose + c.fine / 100.0) / 12.0);
        // A voice panned left of centre, and a sine in both channels.
        auto voice = prepared(rate, c.transpose, c.fine);
        voice->setParam(TransposerEffect::window, c.window);
        const auto tone = Voices::tone(330.0, rate, 72000);
        std::vector<float> quieter(tone.size());
        std::transform(tone.begin(), tone.end(), quieter.begin(), [](float v) { return 0.5f * v; });
        const auto out = runBlocks(*voice, tone, quieter);
        for (const auto* channel : {&out.left, &out.right})
        {
            // The search covers 10 % either side of the target. The smallest shift in the table is
            // 2.8 semitones (ratio 1.176), so the unshifted 330 Hz is outside the band in each
            // case and can't be taken for the result.
            const double f =
                peakFrequency(*channel, 24000, 48000, rate, 330 * ratio * 0.9, 330 * ratio * 1.1);
            EXPECT_NEAR(1200.0 * std::log2(f / (330.0 * ratio)), 0.0, 1.0);
        }
        // The right channel must keep its own half level, or the voice would move in the stereo
        // image.
        EXPECT_NEAR(Signals::db(Signals::rms(out.right, 24000, 48000) / Signals::rms(quieter, 24000, 48000)),
                    0.0, 1.0);

        auto sineFx = prepared(rate, c.transpose, c.fine);
        sineFx->setParam(TransposerEffect::window, c.window);
        const auto sine = Signals::sine(500.0, rate, 72000, 0.4f);
        const auto sineOut = runBlocks(*sineFx, sine, sine);
        EXPECT_NEAR(Signals::db(Signals::rms(sineOut.left, 24000, 48000) / (0.4 / std::sqrt(2.0))), 0.0, 1.0);
        EXPECT_LT(Signals::db(Signals::amplitudeAt(sineOut.left, 500.0, rate, 24000, 48000) / 0.4), -40.0)
            << "the original pitch is gone";
    }
}

TEST(TransposerEffect, MixBlendsTheAlignedDrySignal)
{
    const double rate = 48000.0;
    for (float mix : {0.0f, 50.0f, 100.0f})
    {
        // An octave up puts the wet tone at 800 Hz, apart from the dry 400 Hz, so each share can
        // be read on its own. Mix 50 should give half of each.
        auto fx = prepared(rate, 12.0f);
        fx->setParam(TransposerEffect::mix, mix);
        const auto sine = Signals::sine(400.0, rate, 48000, 0.5f);
        const auto out = runBlocks(*fx, sine, sine);
        const double dry = Signals::amplitudeAt(out.left, 400.0, rate, 12000, 36000) / 0.5;
        const double wet = Signals::amplitudeAt(out.left, 800.0, rate, 12000, 36000) / 0.5;
        EXPECT_NEAR(dry, 1.0 - mix / 100.0, 0.02) << mix;
        EXPECT_NEAR(wet, mix / 100.0, 0.06) << mix;
    }
}

TEST(TransposerEffect, AShorterWindowWhilePlayingKeepsTheLevel)
{
    const double rate = 48000.0;
    auto fx = prepared(rate, 5.0f);
    fx->setParam(TransposerEffect::window, 100.0f);
    auto in = Signals::sine(300.0, rate, 96256, 0.5f);
    auto right = in;
    for (size_t i = 0; i < in.size(); i += block)
    {
        // Only reached because 48128 is a multiple of the block size. By the latency table, this
        // change also shortens the delay from 3568 to 2715 samples in mid-signal.
        if (i == 48128)
            fx->setParam(TransposerEffect::window, 20.0f);
        fx->run(in.data() + i, right.data() + i, nullptr, nullptr, block);
    }
    // Each slice of 960 samples holds six whole cycles of 300 Hz, so its RMS doesn't depend on
    // phase, and a short dip or bump at the change isn't averaged away.
    for (int i = 12000; i + 960 <= 96256; i += 960)
        EXPECT_NEAR(Signals::db(Signals::rms(in, i, 960) / (0.5 / std::sqrt(2.0))), 0.0, 1.5) << i;
}

// Guards against a non-finite sample staying in the grain rings and reaching the effects after it.
TEST(TransposerEffect, NonFiniteInputNeverReachesTheOutput)
{
    const double rate = 48000.0;
    for (float transpose : {0.0f, 7.0f})
    {
        auto clean = prepared(rate, transpose);
        auto hit = prepared(rate, transpose);
        auto in = Voices::tone(250.0, rate, 48000);
        auto bad = in;
        // Sample 20480 starts block 40, so exactly one run() call gets bad data, and every sample
        // in it is NaN or infinite.
        for (int i = 20480; i < 20480 + block; ++i)
            bad[(size_t) i] = (i % 3 == 0) ? std::numeric_limits<float>::quiet_NaN()
                                           : std::numeric_limits<float>::infinity();
        auto silenced = in;
        std::fill(silenced.begin() + 20480, silenced.begin() + 20480 + block, 0.0f);
        const auto out = runBlocks(*hit, bad, bad);
        const auto expected = runBlocks(*clean, silenced, silenced);
        // Finiteness comes first: a NaN never equals itself, so the comparison below would fail
        // without saying why.
        ASSERT_TRUE(Signals::allFinite(out.left));
        ASSERT_TRUE(Signals::allFinite(out.right));
        EXPECT_EQ(out.left, expected.left) << "the bad block is heard as a gap, nothing more";
    }
}

TEST(TransposerEffect, UnpreparedLeavesTheAudioAloneAndProcessingAllocatesNothing)
{
    auto fresh = makeTransposerEffect();
    fresh->setParam(TransposerEffect::transpose, 5.0f);
    const auto sine = Signals::sine(300.0, 48000.0, 2048, 0.5f);
    auto l = sine, r = sine;
    fresh->run(l.data(), r.data(), nullptr, nullptr, 2048);
    EXPECT_EQ(l, sine);

    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocations are not counted in this build";
    // The effect and buffers are made before the counter, which leaves the loop, setParam()
    // included, as the code under test.
    auto fx = prepared(48000.0, 3.0f);
    std::vector<float> a = Voices::tone(200.0, 48000.0, 48128), b = a;
    AllocationCounter counter;
    for (size_t i = 0; i < a.size(); i += block)
    {
        // 512 leaves 1 when divided by 7, so Fine steps through -30, -20 and so on up to 30, then
        // starts again: a new value for every block.
        fx->setParam(TransposerEffect::fine,
                     (float) (i % 7) * 10.0f - 30.0f); // a new filter set now and then
        fx->run(a.data() + i, b.data() + i, nullptr, nullptr, block);
    }
    EXPECT_EQ(counter.count(), 0);
}
