#include <gtest/gtest.h>

#include "effects/dynamics-eq/BassContour.h"
#include "support/Signals.h"
#include "support/StereoRun.h"

#include <cmath>

namespace
{
std::unique_ptr<InsertEffect> prepared(double rate = 48000.0)
{
    auto fx = makeBassContour();
    fx->prepare(rate, 128);
    return fx;
}

class BassContourAtRate : public testing::TestWithParam<double>
{
};

/** Amplitude of a sine that puts the band's mean power at the given dB (power of a sine: a^2 / 2). */
float sineForPowerDb(double db)
{
    return (float) std::sqrt(2.0 * std::pow(10.0, db / 10.0));
}
} // namespace

TEST_P(BassContourAtRate, ALoudBassNoteSettlesAtTheFourToOneReductionAndTheMeterShowsIt)
{
    // 40 Hz lies well inside the 120 Hz band: its power 12 dB over the -24 dB threshold asks for 9 dB.
    const double rate = GetParam();
    auto fx = prepared(rate);
    std::vector<float> meter;
    const auto tone = Signals::sine(40.0, rate, (int) rate, sineForPowerDb(-12.0));
    auto l = tone, r = tone;
    for (int i = 0; i < (int) tone.size(); i += 128)
        fx->run(l.data() + i, r.data() + i, nullptr, nullptr, std::min(128, (int) tone.size() - i));
    EXPECT_NEAR(fx->gainReductionDb.load(), -9.0f, 0.6f);

    // A quiet note far below the band's corner (little phase shift there) is the dry signal plus the band
    // at its -6 dB mix.
    auto quiet = prepared(rate);
    EXPECT_NEAR(toneGainDb(*quiet, 10.0, rate, 0.001f), Signals::db(1.0 + std::pow(10.0, -6.0 / 20.0)), 0.2);
    EXPECT_NEAR(quiet->gainReductionDb.load(), 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Rates, BassContourAtRate, testing::ValuesIn(effectTestRates));

TEST(BassContour, InvertedBandAtUnityMixSubtractsTheLowsFromTheDry)
{
    // Dry minus its fourth-order low-passed copy: deep lows cancel, highs pass.
    auto at = [](double f)
    {
        auto fx = prepared();
        fx->setParam(BassContour::mix, 0.0f);
        fx->setParam(BassContour::phase, 1.0f);
        return toneGainDb(*fx, f, 48000.0, 0.001f);
    };
    EXPECT_LT(at(10.0), -10.0);
    EXPECT_NEAR(at(4000.0), 0.0, 0.05);
}

TEST(BassContour, SoloPlaysTheScaledBandAlone)
{
    auto fx = prepared();
    fx->setParam(BassContour::solo, 1.0f);
    fx->setParam(BassContour::level, -6.0f);
    fx->setParam(BassContour::mix, 0.0f);
    EXPECT_NEAR(toneGainDb(*fx, 40.0, 48000.0, 0.001f), -6.0, 0.2) << "Level still scales the band";
    auto high = prepared();
    high->setParam(BassContour::solo, 1.0f);
    EXPECT_LT(toneGainDb(*high, 3000.0, 48000.0, 0.001f), -60.0);
}

TEST(BassContour, AutoTraceHoldsTheThresholdSixDecibelsBelowTheBandsAverage)
{
    // A steady note: the traced threshold converges to its level less 6 dB, asking for 4.5 dB whatever
    // the level, where the fixed threshold asks for nothing below -24 dB.
    for (double powerDb : {-40.0, -20.0})
    {
        SCOPED_TRACE(powerDb);
        auto fx = prepared();
        fx->setParam(BassContour::autoTrace, 1.0f);
        runMonoLeft(*fx, Signals::sine(40.0, 48000.0, 48000 * 12, sineForPowerDb(powerDb)), 512);
        EXPECT_NEAR(fx->gainReductionDb.load(), -4.5f, 0.6f);
    }
}

TEST(BassContour, ReleasesToNoReductionInSilence)
{
    auto fx = prepared();
    runMonoLeft(*fx, Signals::sine(40.0, 48000.0, 48000, sineForPowerDb(-12.0)));
    ASSERT_LT(fx->gainReductionDb.load(), -5.0f);
    runMonoLeft(*fx, std::vector<float>(48000, 0.0f));
    EXPECT_GT(fx->gainReductionDb.load(), -0.01f);
}
