/*
 * Checks the passive EQ from the outside: each test makes a prepared effect, pushes samples
 * through it and compares the result with gains worked out by hand. The static gains are read at
 * several sample rates with a level of 0.001, where the saturation hardly counts. The redesign and
 * glide tests keep one effect across parameter changes, because they measure how the old state
 * gives way to the new one.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/PassiveEq.h"
#include "support/Signals.h"
#include "support/StereoRun.h"

#include <cmath>

namespace
{
std::unique_ptr<InsertEffect> prepared(double rate = 48000.0)
{
    auto fx = makePassiveEq();
    fx->prepare(rate, 128);
    return fx;
}

class PassiveEqAtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST(PassiveEq, FlatSettingsStillAddTheGentleSaturation)
{
    // The expected values follow x + 0.012 * x * |x|, so the added part keeps the input's sign:
    // -0.5 gives -0.5 - 0.012 * 0.25 = -0.503.
    auto fx = prepared();
    std::vector<float> x = {1.0f, -0.5f, 0.25f, 0.0f};
    auto l = x, r = x;
    fx->run(l.data(), r.data(), nullptr, nullptr, 4);
    EXPECT_FLOAT_EQ(l[0], 1.012f);
    EXPECT_FLOAT_EQ(l[1], -0.503f);
    EXPECT_FLOAT_EQ(l[2], 0.25f + 0.012f * 0.0625f);
    EXPECT_EQ(l[3], 0.0f);
}

TEST_P(PassiveEqAtRate, SectionsReachTheirScaledGains)
{
    // Shelves reach their full gain at 0 Hz (low) or half the rate (high); the peak at its frequency.
    // A quiet signal keeps the saturation out of the reading.
    const double rate = GetParam();
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> settings;
        // A toneHz of 0 skips the tone reading, and toneDb is then ignored.
        double dcDb, nyquistDb, toneHz, toneDb;
    };
    // Gains are proportional to the amounts: 1.35 dB per unit of low boost, -1.75 of low atten.
    // With both at 5 the sections add in decibels: 6.75 - 8.75 = -2.
    const std::vector<Case> cases = {
        {"low boost 10", {{PassiveEq::lowBoost, 10}}, 13.5, 0.0, 0, 0},
        {"low atten 10", {{PassiveEq::lowAtten, 10}}, -17.5, 0.0, 0, 0},
        {"both low, 20 Hz",
         {{PassiveEq::lowFreq, 0}, {PassiveEq::lowBoost, 5}, {PassiveEq::lowAtten, 5}},
         -2.0,
         0.0,
         0,
         0},
        {"high atten 10", {{PassiveEq::highAtten, 10}}, 0.0, -16.0, 0, 0},
        {"high boost 10 at 8 kHz", {{PassiveEq::highBoost, 10}}, 0.0, 0.0, 8000, 16.0},
        {"high boost 5 at 3 kHz", {{PassiveEq::highFreq, 0}, {PassiveEq::highBoost, 5}}, 0.0, 0.0, 3000, 8.0},
        {"output +12", {{PassiveEq::output, 12}}, 12.0, 12.0, 1000, 12.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new effect for each reading keeps filter memory from one measurement out of the next.
        auto make = [&]
        {
            auto fx = prepared(rate);
            for (auto [i, v] : c.settings)
                fx->setParam(i, v);
            return fx;
        };
        EXPECT_NEAR(dcGainDb(*make(), rate, 0.001f), c.dcDb, 0.02);
        EXPECT_NEAR(nyquistGainDb(*make(), rate, 0.001f), c.nyquistDb, 0.02);
        if (c.toneHz > 0)
            EXPECT_NEAR(toneGainDb(*make(), c.toneHz, rate, 0.001f), c.toneDb, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, PassiveEqAtRate, testing::ValuesIn(effectTestRates));

TEST(PassiveEq, AmountsRedesignOnlyWhenTheyMoveByATenth)
{
    auto fx = prepared();
    fx->setParam(PassiveEq::lowBoost, 2.0f);
    EXPECT_NEAR(dcGainDb(*fx, 48000.0, 0.001f), 2.7, 0.01);
    // A redesign here would read 2.05 * 1.35 = 2.77 dB, well outside the tolerance of 0.01.
    fx->setParam(PassiveEq::lowBoost, 2.05f);
    EXPECT_NEAR(dcGainDb(*fx, 48000.0, 0.001f), 2.7, 0.01) << "still 20 tenths: the old design stays";
    fx->setParam(PassiveEq::lowBoost, 2.2f);
    EXPECT_NEAR(dcGainDb(*fx, 48000.0, 0.001f), 2.97, 0.01) << "designed with the exact 2.2";
}

TEST(PassiveEq, EqInCrossFadesAndOutputGlidesWithOnePoleSteps)
{
    auto fx = prepared();
    fx->setParam(PassiveEq::lowBoost, 10.0f);
    // One second lets the low shelf settle, so that its own rise is not mixed into the fade
    // measured below.
    std::vector<float> dc(48000, 0.001f);
    runMonoLeft(*fx, dc); // settled with the boost in
    fx->setParam(PassiveEq::eqIn, 0.0f);
    const auto out = runMonoLeft(*fx, std::vector<float>(2000, 0.001f));
    const double boosted = 0.001 * std::pow(10.0, 13.5 / 20.0);
    // 0.01 per sample: 63 % of the way to the plain input after 100 samples.
    EXPECT_NEAR((boosted - out[99]) / (boosted - 0.001), 1.0 - std::exp(-1.0), 0.01);
    EXPECT_NEAR(out.back(), 0.001f, 1e-6f);

    auto gain = prepared();
    gain->setParam(PassiveEq::output, 12.0f);
    runMonoLeft(*gain, std::vector<float>(128, 0.001f)); // starts at its target after reset
    gain->setParam(PassiveEq::output, 0.0f);
    const auto g = runMonoLeft(*gain, std::vector<float>(2000, 0.001f));
    const double from = std::pow(10.0, 12.0 / 20.0);
    // Progress is taken on the linear gain, from 3.98 down to 1, not in decibels. Reaching 63 % at
    // the 500th sample means steps of about 0.002 of the remaining distance.
    EXPECT_NEAR((from - g[499] / 0.001) / (from - 1.0), 1.0 - std::exp(-1.0), 0.01);
}
