/*
 * Synthetic hum and single sines go through the effect block by block, and the amplitude left at
 * one frequency at a time shows what was cut and what passed. The tests read gainReductionDb as
 * the mains frequency in use, in Hz, and not as decibels. Each effect is prepared before its first
 * block and keeps its state from one run call to the next, which the test of the automatic choice
 * relies on.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/HumRemover.h"
#include "support/Signals.h"

#include <numbers>

namespace
{
/** Hum of a mains frequency with five harmonics falling 3 dB each, over a 1 kHz tone that must pass. */
std::vector<float> humOver1kHz(double mainsHz, double rate, double seconds)
{
    const int n = (int) (rate * seconds);
    std::vector<float> out((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        double v = 0.1 * std::sin(2.0 * std::numbers::pi * 1000.0 * t);
        // The fifth harmonic is 12 dB down, about 0.025, and the whole sum stays below 0.4.
        for (int k = 1; k <= 5; ++k)
            v += 0.1 * std::pow(10.0, -3.0 * (k - 1) / 20.0) *
                 std::sin(2.0 * std::numbers::pi * k * mainsHz * t);
        out[(size_t) i] = (float) v;
    }
    return out;
}

// Takes the signal by value, so the caller's input stays intact for comparison; the right channel
// is processed but dropped. The last block may be short: 176400 samples make 344 blocks of 512 and
// one of 272.
std::vector<float> run(InsertEffect& fx, std::vector<float> mono, int block = 512)
{
    auto right = mono;
    for (int at = 0; at < (int) mono.size(); at += block)
    {
        const int n = std::min(block, (int) mono.size() - at);
        fx.run(mono.data() + at, right.data() + at, nullptr, nullptr, n);
    }
    return mono;
}

class HumRemoverAtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P(HumRemoverAtRate, AutoFindsTheMainsFrequencyAndCutsItsHarmonics)
{
    const double rate = GetParam();
    for (const double mainsHz : {50.0, 60.0})
    {
        SCOPED_TRACE(mainsHz);
        // A fresh effect for each frequency, so the choice made for 50 Hz cannot carry over to 60
        // Hz.
        HumRemover fx;
        fx.prepare(rate, 512);
        const auto in = humOver1kHz(mainsHz, rate, 4.0);
        const auto out = run(fx, in);
        EXPECT_EQ(fx.gainReductionDb.load(), (float) mainsHz);
        // Measures the last two of the four seconds, leaving out the start, where the choice is
        // still being made.
        const int from = (int) (rate * 2.0), length = (int) (rate * 2.0);
        for (int k = 1; k <= 5; ++k)
        {
            const double cut = Signals::db(Signals::amplitudeAt(out, k * mainsHz, rate, from, length) /
                                           Signals::amplitudeAt(in, k * mainsHz, rate, from, length));
            EXPECT_LT(cut, -25.0) << "harmonic " << k; // Depth 30 dB at the harmonic itself
        }
        const double tone = Signals::db(Signals::amplitudeAt(out, 1000.0, rate, from, length) / 0.1);
        EXPECT_NEAR(tone, 0.0, 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, HumRemoverAtRate, testing::Values(44100.0, 48000.0, 96000.0));

TEST(HumRemover, AutoSwitchesAtTheHalfSecondDecisionAndKeepsItsChoiceOnSilence)
{
    HumRemover fx;
    fx.prepare(48000.0, 480);
    EXPECT_EQ(fx.gainReductionDb.load(), 0.0f);
    // 24000 samples at 48 kHz are half a second, or 50 blocks of 480.
    run(fx, std::vector<float>(24000, 0.0f), 480);
    EXPECT_EQ(fx.gainReductionDb.load(), 60.0f); // silence keeps the start choice
    const auto hum = Signals::sine(50.0, 48000.0, 24000, 0.2f);
    // Feeds 49 of the 50 blocks; the last follows separately without a break in the sine, which
    // pins the switch to the exact block.
    run(fx, std::vector<float>(hum.begin(), hum.end() - 480), 480);
    EXPECT_EQ(fx.gainReductionDb.load(), 60.0f); // one block short of the decision
    run(fx, std::vector<float>(hum.end() - 480, hum.end()), 480);
    EXPECT_EQ(fx.gainReductionDb.load(), 50.0f);
    run(fx, std::vector<float>(48000, 0.0f), 480);
    EXPECT_EQ(fx.gainReductionDb.load(), 50.0f);
}

TEST(HumRemover, FixedMainsHarmonicCountAndZeroDepth)
{
    struct Case
    {
        float mains, harmonics, depth;
        double probeHz;
        bool cut;
    };
    // Mains 1 is 60 Hz and 0 is 50 Hz. 480 Hz is the eighth and last harmonic of 60, 420 Hz the
    // seventh and so beyond a count of three, and 250 Hz the fifth of 50. 100 Hz is a harmonic
    // too, but a depth of 0 must leave it alone.
    for (const Case c : {Case{1, 8, 30, 480, true}, Case{1, 3, 30, 420, false}, Case{0, 5, 30, 250, true},
                         Case{0, 5, 0, 100, false}})
    {
        SCOPED_TRACE(testing::Message()
                     << "mains " << c.mains << " harmonics " << c.harmonics << " at " << c.probeHz);
        HumRemover fx;
        fx.prepare(48000.0, 512);
        // Set after prepare, so the values must take effect without preparing again.
        fx.setParam(HumRemover::mains, c.mains);
        fx.setParam(HumRemover::harmonics, c.harmonics);
        fx.setParam(HumRemover::depth, c.depth);
        const auto in = Signals::sine(c.probeHz, 48000.0, 96000, 0.25f);
        const auto out = run(fx, in);
        EXPECT_EQ(fx.gainReductionDb.load(), c.mains == 0 ? 50.0f : 60.0f);
        const double gain = Signals::db(Signals::amplitudeAt(out, c.probeHz, 48000.0, 48000, 48000) / 0.25);
        if (c.cut)
            EXPECT_LT(gain, -25.0);
        else
            EXPECT_NEAR(gain, 0.0, 0.2);
    }
}
