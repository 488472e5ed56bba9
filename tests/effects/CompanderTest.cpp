/*
 * Checks the compander's static gain curves, its timing and its dry path against formulas worked
 * out here, at each rate in testRates. Every test builds a prepared effect through the fixture,
 * feeds it a mono signal and compares output level or meters with the expected dB. Expected gains
 * come from section(), which serves both halves: the compressor measures upward from its
 * threshold, the expander downward. Comparisons with the input must allow for the look-ahead
 * delay, read from latencySamples().
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Compander.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
class CompanderAtRate : public testing::TestWithParam<double>
{
protected:
    // gtest sets the parameter before it constructs the fixture, so this initialiser already sees
    // the current rate.
    double rate = GetParam();

    std::unique_ptr<InsertEffect> prepared(std::initializer_list<std::pair<int, float>> settings = {})
    {
        return EffectBlocks::prepared(makeCompander, rate, settings);
    }
};

using EffectBlocks::fromDb;

/** Soft-knee gain change of a section for a level d dB into its working side. */
double section(double d, double knee, double slope)
{
    // The parabola meets both straight parts at the knee's edges: 0 at d = -knee/2 and slope *
    // knee/2 at d = +knee/2. With d = 2, knee 6 and slope -0.75 it gives -0.75 * 25 / 12 = -1.56
    // dB. A knee of 0 leaves a hard corner.
    if (knee > 0 && std::abs(d) < knee / 2)
        return slope * (d + knee / 2) * (d + knee / 2) / (2 * knee);
    return d > 0 ? slope * d : 0.0;
}
} // namespace

TEST_P(CompanderAtRate, BothSectionsFollowTheirCurvesAndMeters)
{
    struct Setting
    {
        float expThr, expRatio, range, compThr, compRatio, knee, makeup;
    };
    const int n = (int) rate * 3;
    // The last setting has both ratios at 1, so both slopes are 0 and only the 3 dB of makeup may
    // remain.
    for (const Setting s : {Setting{-55, 2.5f, 24, -12, 4, 6, 0}, Setting{-40, 3, 12, -20, 2, 0, 6},
                            Setting{-55, 1, 24, -12, 1, 6, 3}})
        for (const double inDb : {-75.0, -57.0, -52.0, -30.0, -14.0, -10.0, -3.0})
        {
            SCOPED_TRACE(testing::Message()
                         << "exp " << s.expThr << "/" << s.expRatio << " comp " << s.compThr << "/"
                         << s.compRatio << " knee " << s.knee << " in " << inDb);
            auto fx = prepared({{Compander::expThreshold, s.expThr},
                                {Compander::expRatio, s.expRatio},
                                {Compander::range, s.range},
                                {Compander::compThreshold, s.compThr},
                                {Compander::compRatio, s.compRatio},
                                {Compander::knee, s.knee},
                                {Compander::makeup, s.makeup}});
            // A steady level: peak and RMS detectors read the same. The float smoothing of a long release
            // stalls a few hundredths of a dB short of its target at high rates.
            const auto out = EffectBlocks::runMono(*fx, std::vector<float>((size_t) n, fromDb(inDb)));
            // The expander works below its threshold, so the distance is threshold minus input,
            // and the range limits the cut. At -75 dB with threshold -55 and ratio 2.5 the curve
            // asks for -30 dB, but a range of 24 stops it at -24.
            const double expander =
                std::max(-(double) s.range, -section(s.expThr - inDb, s.knee, s.expRatio - 1.0));
            const double compressor = section(inDb - s.compThr, s.knee, 1.0 / s.compRatio - 1.0);
            EXPECT_NEAR(Signals::db(out.left.back()) - inDb, expander + compressor + s.makeup, 0.05);
            EXPECT_NEAR(out.meter.back(), compressor, 0.05) << "the first meter is the compressor's";
            EXPECT_NEAR(fx->liveMeters[1].load(), expander, 0.05) << "the second meter is the expander's";
        }
}

TEST_P(CompanderAtRate, ExpanderOpensWithTheAttackAndClosesWithItsOwnRelease)
{
    const int quiet = (int) rate * 3, loud = (int) rate;
    std::vector<float> x((size_t) (quiet + loud + quiet), fromDb(-80.0));
    std::fill(x.begin() + quiet, x.begin() + quiet + loud, fromDb(-30.0));
    for (const float expRelease : {300.0f, 80.0f})
    {
        SCOPED_TRACE(expRelease);
        // Without a knee the gain starts to move exactly at the threshold, which the closing time
        // below relies on.
        auto fx = prepared({{Compander::expRelease, expRelease}, {Compander::knee, 0}});
        const int lag = fx->latencySamples();
        const auto out = EffectBlocks::runMono(*fx, x).left;
        // The gain at output sample i: the detector sees the input a look-ahead before the audio leaves.
        auto changeDb = [&](int i) { return Signals::db(out[(size_t) i] / x[(size_t) (i - lag)]); };
        ASSERT_NEAR(changeDb(quiet - 1), -24.0, 0.05);
        // Besides checking the open gain, this stops the test before the next loop if the gain
        // never rose, so that loop is sure to end inside the loud part.
        ASSERT_NEAR(changeDb(quiet + loud - 1), 0.0, 0.01);
        int i = quiet;
        while (changeDb(i) < -24.0 * std::exp(-1.0))
            ++i;
        EXPECT_NEAR((i - quiet) / rate * 1000.0, 5.0, 0.3) << "opens with the 5 ms attack";
        // Closing: the peak detector falls for 3 ms x ln(10^(25/20)), then the expander follows.
        const int fall = quiet + loud;
        i = fall;
        // Closing has covered 1 - 1/e of the way at about -15.2 dB. For a 300 ms release the
        // expected time is 300 + 8.6 ms.
        while (changeDb(i) > -24.0 * (1.0 - std::exp(-1.0)))
            ++i;
        EXPECT_NEAR((i - fall) / rate * 1000.0, expRelease + 3.0 * std::log(fromDb(25.0)),
                    expRelease * 0.03 + 1.0);
    }
}

TEST_P(CompanderAtRate, MixZeroIsTheDelayedDrySignalWhileTheMetersStillMove)
{
    const int n = (int) rate;
    const auto tone = Signals::sine(1000.0, rate, n, fromDb(-3.0));
    auto fx = prepared({{Compander::mix, 0}, {Compander::compRatio, 4}, {Compander::makeup, 12}});
    const int lag = fx->latencySamples();
    ASSERT_EQ(lag, (int) std::lround(rate * 0.001));
    const auto out = EffectBlocks::runMono(*fx, tone);
    // Exact equality: makeup and gain change must not touch the dry path. At 48 kHz the tone's
    // period is 48 samples, so a stride of 53 visits every phase.
    for (int i = lag; i < n; i += 53)
        ASSERT_EQ(out.left[(size_t) i], tone[(size_t) (i - lag)]);
    EXPECT_LT(out.meter.back(), -3.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, CompanderAtRate, testing::ValuesIn(testRates));
