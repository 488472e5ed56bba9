/*
 * Drives the 32-band equaliser through its parameters and judges it by the sound that comes out.
 * Tests build a new prepared effect for each case, write parameters as an index offset from a
 * first band, run tones or noise through it and compare levels in dB. Where a band should do
 * nothing the output must equal the input bit for bit, so even a filter at almost unity gain would
 * fail.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Eq32Effect.h"
#include "support/Signals.h"
#include "support/StereoRun.h"

namespace
{
std::unique_ptr<InsertEffect> prepared(double rate)
{
    auto fx = makeEq32Effect();
    fx->prepare(rate, 128);
    return fx;
}

class Eq32AtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P(Eq32AtRate, EachBandPeaksByItsGainAtItsCentre)
{
    const double rate = GetParam();
    struct Case
    {
        int band;
        float gainDb;
    };
    // The cases reach from the lowest band to the highest, with boosts and cuts up to 18 dB.
    for (const Case c : {Case{0, 12}, Case{7, -9}, Case{17, 6}, Case{24, 18}, Case{29, -18}, Case{31, 6}})
    {
        const double f = Eq32Effect::centreHz[c.band];
        SCOPED_TRACE(testing::Message() << f << " Hz at " << c.gainDb << " dB");
        auto fx = prepared(rate);
        fx->setParam(Eq32Effect::firstBand + c.band, c.gainDb);
        EXPECT_NEAR(toneGainDb(*fx, f, rate, 0.01f), c.gainDb, 0.05);
        // A third-octave band (Q 4.3) hardly touches a tone an octave away.
        if (f * 2 < rate * 0.45)
            EXPECT_LT(std::abs(toneGainDb(*fx, f * 2, rate, 0.01f)), std::abs(c.gainDb) * 0.15);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Eq32AtRate, testing::ValuesIn(effectTestRates));

TEST(Eq32Effect, DefaultsAreTransparentAndStillFeedTheAnalyser)
{
    auto fx = prepared(48000.0);
    // Different seeds keep the channels unlike, so a capture of one side alone could not pass for
    // their mean.
    const auto l = Signals::noise(4096, 0.8f, 3), r = Signals::noise(4096, 0.8f, 4);
    const auto out = runStereo(*fx, l, r);
    EXPECT_EQ(out.left, l);
    EXPECT_EQ(out.right, r);
    std::vector<float> captured(128);
    ASSERT_TRUE(fx->readCapture(captured.data(), 128));
    EXPECT_FLOAT_EQ(captured.back(), (l.back() + r.back()) * 0.5f);
}

TEST(Eq32Effect, GainsBelowAHundredthOfADecibelAreSkipped)
{
    // The limit is strict: 0.009 dB either way leaves the samples identical, while exactly 0.01 dB
    // already filters.
    for (float g : {0.009f, -0.009f, 0.01f, -0.01f})
    {
        SCOPED_TRACE(g);
        auto fx = prepared(48000.0);
        fx->setParam(Eq32Effect::firstBand + 17, g);
        const auto in = Signals::sine(1000.0, 48000.0, 4096, 0.5f);
        const bool untouched = runMonoLeft(*fx, in) == in;
        EXPECT_EQ(untouched, std::abs(g) < 0.01f);
    }
}

TEST(Eq32Effect, DualMonoUsesTheRightSetOnlyForTheRightChannel)
{
    constexpr double rate = 48000.0;
    const int oneKhz = 17;
    for (float mode : {0.0f, 1.0f})
    {
        SCOPED_TRACE(mode);
        auto fx = prepared(rate);
        fx->setParam(Eq32Effect::mode, mode);
        // Only the right set is raised: in mode 0 it must be ignored and both sides stay at 0 dB,
        // in mode 1 the right side gains 6 dB.
        fx->setParam(Eq32Effect::firstRightBand + oneKhz, 6.0f);
        const auto tone = Signals::sine(1000.0, rate, 48000, 0.1f);
        const auto out = runStereo(*fx, tone, tone);
        EXPECT_EQ(out.left, tone);
        // Reads the second half of the one-second run, after the filter has settled.
        EXPECT_NEAR(Signals::db(Signals::amplitudeAt(out.right, 1000.0, rate, 24000, 24000) / 0.1),
                    mode > 0.5f ? 6.0 : 0.0, 0.05);
    }
}

TEST(Eq32Effect, RangeIsTheEditorsScaleAndOutGainScalesBothSides)
{
    auto fx = prepared(48000.0);
    fx->setParam(Eq32Effect::range, 0.0f); // +-6 dB scale
    // The 12 dB must survive the 6 dB scale: 12 - 6 = 6 dB out, where clamping to the scale would
    // give 0.
    fx->setParam(Eq32Effect::firstBand + 17, 12.0f);
    fx->setParam(Eq32Effect::outGain, -6.0f);
    EXPECT_NEAR(toneGainDb(*fx, 1000.0, 48000.0, 0.01f), 6.0, 0.05);
}

TEST(Eq32Effect, BandsAtOrAboveHalfALowRateAreLeftOut)
{
    // At 16 kHz the 8 kHz .. 20 kHz bands lie at or above half the rate: they leave the sound alone
    // instead of piling six boosts just below half the rate. The band below them still works.
    auto fx = prepared(16000.0);
    for (int b = 26; b < Eq32Effect::numBands; ++b)
        fx->setParam(Eq32Effect::firstBand + b, 18.0f);
    const auto noise = Signals::noise(16000, 0.5f);
    EXPECT_EQ(runMonoLeft(*fx, noise), noise);
    // The six bands above keep their 18 dB setting, so this also shows that they add nothing at
    // 6.3 kHz.
    fx->setParam(Eq32Effect::firstBand + 25, 6.0f);
    EXPECT_NEAR(toneGainDb(*fx, 6300.0, 16000.0, 0.01f), 6.0, 0.05);
}
