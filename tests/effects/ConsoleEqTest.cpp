/*
 * Measures the console EQ from outside: each test prepares an effect, sets parameters and compares
 * the gain of tones, steady levels or the half-rate frequency with a closed formula or the gain
 * that was set. The filter responses are checked at several rates, the drive stage and the EQ
 * switch at 48 kHz, and stability at 16 kHz.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/ConsoleEq.h"
#include "support/Signals.h"
#include "support/StereoRun.h"

#include <cmath>

namespace
{
std::unique_ptr<InsertEffect> prepared(double rate = 48000.0)
{
    auto fx = makeConsoleEq();
    fx->prepare(rate, 128);
    return fx;
}

class ConsoleEqAtRate : public testing::TestWithParam<double>
{
};
} // namespace

// The comparison is exact, so even the rounding of a filter set to 0 dB would fail it.
TEST(ConsoleEq, DefaultsLeaveTheSignalUntouched)
{
    auto fx = prepared();
    const auto x = Signals::noise(4096, 0.9f);
    EXPECT_EQ(runMonoLeft(*fx, x), x);
}

TEST_P(ConsoleEqAtRate, HighPassIsAThirdOrderButterworth)
{
    const double rate = GetParam();
    struct Case
    {
        // The choice is the parameter's value, and the cutoff is the frequency in Hz it has to
        // select.
        int choice;
        double cutoff;
    };
    for (const Case c : {Case{1, 50}, Case{4, 300}})
    {
        SCOPED_TRACE(c.cutoff);
        auto response = [&](double f)
        {
            // A new effect for each frequency keeps filter state from one tone out of the next
            // reading.
            auto fx = prepared(rate);
            fx->setParam(ConsoleEq::highPass, (float) c.choice);
            return toneGainDb(*fx, f, rate, 0.1f);
        };
        // |H|^2 = 1 / (1 + (fc / f)^6): -3 dB at the cutoff, 18 dB per octave below.
        // The reading of a deep cut carries a little of the window's leakage.
        for (double ratio : {1.0, 0.5, 0.25, 4.0})
        {
            // An octave below the cutoff, ratio 0.5 gives 1 + 2^6 = 65, or -18.1 dB, with a
            // tolerance of about 0.23 dB.
            const double expected = -10.0 * std::log10(1.0 + std::pow(1.0 / ratio, 6.0));
            EXPECT_NEAR(response(c.cutoff * ratio), expected, 0.05 + 0.01 * std::abs(expected)) << ratio;
        }
    }
}

TEST_P(ConsoleEqAtRate, ShelvesAndBellReachTheirGains)
{
    const double rate = GetParam();
    struct Case
    {
        int param;
        float gainDb;
        // A freqParam of -1 means no frequency is set, as for the high shelf.
        int freqParam, choice;
        double atHz; // 0: at 0 Hz; -1: at half the rate
    };
    for (const Case c : {Case{ConsoleEq::low, 16, ConsoleEq::lowFreq, 0, 0},
                         Case{ConsoleEq::low, -12, ConsoleEq::lowFreq, 3, 0},
                         Case{ConsoleEq::mid, 18, ConsoleEq::midFreq, 2, 1600},
                         Case{ConsoleEq::mid, -9, ConsoleEq::midFreq, 0, 360},
                         Case{ConsoleEq::high, 16, -1, 0, -1}, Case{ConsoleEq::high, -16, -1, 0, -1}})
    {
        SCOPED_TRACE(testing::Message() << c.param << " " << c.gainDb << " at " << c.atHz);
        auto fx = prepared(rate);
        fx->setParam(c.param, c.gainDb);
        if (c.freqParam >= 0)
            fx->setParam(c.freqParam, (float) c.choice);
        // Each filter is read where it reaches its full gain: the low shelf at 0 Hz, the high
        // shelf at half the rate, the bell at its centre. Elsewhere the reading would fall short
        // of the set gain.
        const double got = c.atHz == 0  ? dcGainDb(*fx, rate, 0.01f)
                           : c.atHz < 0 ? nyquistGainDb(*fx, rate, 0.01f)
                                        : toneGainDb(*fx, c.atHz, rate, 0.01f);
        EXPECT_NEAR(got, c.gainDb, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ConsoleEqAtRate, testing::ValuesIn(effectTestRates));

TEST(ConsoleEq, DriveSoftClipsAndEqOutKeepsGainsAndDrive)
{
    auto full = prepared();
    full->setParam(ConsoleEq::drive, 100.0f);
    // At full drive an input of 1 gives tanh(4) / 4 * 1.5, about 0.375.
    EXPECT_NEAR(runMonoLeft(*full, {1.0f, 1.0f}).back(), std::tanh(4.0) / 4.0 * 1.5, 1e-6);

    // Filters out: the +16 dB shelf is gone, the input gain still drives the clipper.
    auto out = prepared();
    out->setParam(ConsoleEq::eqIn, 0.0f);
    out->setParam(ConsoleEq::low, 16.0f);
    out->setParam(ConsoleEq::inputGain, 6.0f);
    out->setParam(ConsoleEq::output, -6.0f);
    // The input and output gains cancel, so 0 dB shows that the shelf, which would add its full 16
    // dB at 0 Hz, is out.
    EXPECT_NEAR(dcGainDb(*out, 48000.0, 0.001f), 0.0, 0.01);
    out->setParam(ConsoleEq::drive, 50.0f);
    // Small signals see the drive's small-signal gain 1 + 0.5 u.
    EXPECT_NEAR(dcGainDb(*out, 48000.0, 0.001f), 20.0 * std::log10(1.25), 0.01);
}

TEST(ConsoleEq, FiltersAtOrAboveHalfALowRateStayStable)
{
    auto fx = prepared(16000.0);
    fx->setParam(ConsoleEq::high, 16.0f);
    fx->setParam(ConsoleEq::mid, 18.0f);
    fx->setParam(ConsoleEq::midFreq, 5.0f);
    fx->setParam(ConsoleEq::highPass, 4.0f);
    const auto out = runMonoLeft(*fx, Signals::noise(32000, 0.1f));
    ASSERT_TRUE(Signals::allFinite(out));
    // Only the second of the two seconds is measured, giving a slow build-up time to show. Shelf
    // and bell together add at most 34 dB, a factor of 50, which takes a 0.1 tone to about 5.
    EXPECT_LT(Signals::peak(out, 16000, 16000), 20.0f);
}
