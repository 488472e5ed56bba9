/*
 * Measures a bus compressor from outside at several sample rates: known signals go in, and the
 * gain is read from output against input. The tests prepare their effects at the fixture's rate
 * and work in dB or in times converted from sample counts. Reductions are positive in the tables
 * but negative in what the effect reports. An effect keeps its state between runs, which the fade
 * test relies on as it fades out, resets and fades back in.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/BusComp.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
class BusCompAtRate : public testing::TestWithParam<double>
{
protected:
    double rate = GetParam();

    // Settings are pairs of parameter index and value. The result is held as the base type, so
    // tests that need BusCompEffect's own methods cast down.
    std::unique_ptr<InsertEffect> prepared(std::initializer_list<std::pair<int, float>> settings = {})
    {
        return EffectBlocks::prepared(makeBusComp, rate, settings);
    }

    int samples(double ms) const { return (int) std::lround(ms * rate * 0.001); }
};

using EffectBlocks::fromDb;
} // namespace

// A constant input needs no averaging: after one second the last sample shows the settled gain.
// With 0 dB in and 34 dB of reduction it stands at -34 dB, an amplitude near 0.02.
TEST_P(BusCompAtRate, SteadyLevelsAreReducedByTheMeasuredCurves)
{
    struct Case
    {
        float threshold, ratio, levelDb;
        double reductionDb;
    };
    // The measured points: the top of each curve at 0 dBFS, and the 2:1 curve at -15 dB on its way up.
    for (const Case c :
         {Case{-15, 0, 0, 34.0}, Case{-15, 1, 0, 35.7}, Case{-15, 2, 0, 37.9}, Case{15, 0, 0, 6.6},
          Case{15, 1, 0, 5.3}, Case{15, 2, 0, 2.8}, Case{-10, 0, 0, 28.8}, Case{-15, 0, -56, 0.2},
          Case{-15, 0, -50, 1.8}, Case{-15, 0, -40, 6.5}, Case{-15, 0, -61, 0.0}, Case{15, 1, -10, 0.0}})
    {
        SCOPED_TRACE(testing::Message()
                     << "threshold " << c.threshold << " ratio " << c.ratio << " level " << c.levelDb);
        auto fx = prepared({{BusComp::threshold, c.threshold}, {BusComp::ratio, c.ratio}});
        const auto out =
            EffectBlocks::runMono(*fx, std::vector<float>((size_t) rate, fromDb(c.levelDb))).left;
        EXPECT_NEAR(Signals::db(out.back()) - c.levelDb, -c.reductionDb, 0.01);
        // Through the base this name is a stored value, through BusCompEffect it is a method; both
        // must agree with the audio. The cast is to a reference, so a wrong type throws.
        EXPECT_NEAR(fx->gainReductionDb.load(), -c.reductionDb, 0.01);
        EXPECT_NEAR(dynamic_cast<BusCompEffect&>(*fx).gainReductionDb(), -c.reductionDb, 0.01);
    }
    // Above full scale the top segment extends.
    auto hot = prepared({{BusComp::threshold, -15}, {BusComp::ratio, 2}});
    const auto out = EffectBlocks::runMono(*hot, std::vector<float>((size_t) rate, fromDb(6.0))).left;
    // A curve that stopped at full scale would still reduce by 37.9 dB here; the 6 dB of extra
    // input must add over 2 dB to that.
    EXPECT_GT(-(Signals::db(out.back()) - 6.0), 37.9 + 2.0);
}

TEST_P(BusCompAtRate, StepsOfAttackAndReleaseHaveTheirTimes)
{
    // One second loud, two quiet. The quiet part is -70 dB and not zero, so that output divided by
    // input still gives the gain, and it lies where the curve no longer reduces.
    const int loud = (int) rate, quiet = (int) rate * 2;
    std::vector<float> x((size_t) (loud + quiet), fromDb(-70.0));
    std::fill(x.begin(), x.begin() + loud, 1.0f);
    for (const auto [release, ms] :
         {std::pair{0, 80.0}, std::pair{1, 126.0}, std::pair{2, 262.0}, std::pair{3, 560.0}})
    {
        SCOPED_TRACE(ms);
        auto fx = prepared({{BusComp::threshold, -15}, {BusComp::release, (float) release}});
        const auto out = EffectBlocks::runMono(*fx, x).left;
        auto reductionDb = [&](int i) { return -Signals::db(out[(size_t) i] / x[(size_t) i]); };
        ASSERT_NEAR(reductionDb(loud - 1), 35.7, 0.01);
        // Measured from 1/e to 1/e^2 of the reduction, when the detector has long fallen below the knee.
        auto crossing = [&](double db)
        {
            int i = loud;
            while (reductionDb(i) > db)
                ++i;
            return i;
        };
        // The targets are 13.13 and 4.83 dB. An exponential fall takes one time constant from 1/e
        // to 1/e^2 wherever it began, so the detector's delay after the step drops out.
        const int first = crossing(35.7 * std::exp(-1.0)), second = crossing(35.7 * std::exp(-2.0));
        EXPECT_NEAR((second - first) / rate * 1000.0, ms, ms * 0.03 + 0.5);
    }
    for (const auto [attack, ms] : {std::pair{1, 0.35}, std::pair{3, 1.7}, std::pair{5, 15.5}})
    {
        SCOPED_TRACE(ms);
        std::vector<float> step((size_t) rate, 1.0f);
        std::fill(step.begin(), step.begin() + samples(100.0), fromDb(-70.0));
        auto fx = prepared({{BusComp::threshold, -15}, {BusComp::attack, (float) attack}});
        const auto out = EffectBlocks::runMono(*fx, step).left;
        int i = samples(100.0);
        // The input is 1.0 from here on, so the output alone gives the reduction. One time
        // constant after the step it has covered 1 - 1/e of its way, 22.57 of 35.7 dB.
        while (-Signals::db(out[(size_t) i]) < 35.7 * (1.0 - std::exp(-1.0)))
            ++i;
        EXPECT_NEAR((i - samples(100.0)) / rate * 1000.0, ms, ms * 0.05 + 0.05);
    }
}

TEST_P(BusCompAtRate, AutoReleaseIsFastAfterBurstsAndSlowAfterLongCompression)
{
    auto recoveryMs = [&](double loudSeconds)
    {
        const int loud = (int) (rate * loudSeconds);
        std::vector<float> x((size_t) (loud + rate * 8), fromDb(-70.0));
        std::fill(x.begin(), x.begin() + loud, 1.0f);
        auto fx = prepared({{BusComp::threshold, -15}, {BusComp::release, 4}});
        const auto out = EffectBlocks::runMono(*fx, x).left;
        auto reductionDb = [&](int i) { return -Signals::db(out[(size_t) i] / x[(size_t) i]); };
        const double start = reductionDb(loud - 1);
        int i = loud;
        // The length check ends the walk if the target is never met; the result is then close to
        // 8000 ms.
        while (i + 1 < (int) x.size() && reductionDb(i) > start * std::exp(-1.0))
            ++i;
        return (i - loud) / rate * 1000.0;
    };
    // With 0.97 of the reduction falling at a time constant of 5 s, 1/e is reached after 5 * (1 +
    // ln 0.97) = 4.85 s, inside the 8 s of quiet.
    const double afterBurst = recoveryMs(0.03), afterLong = recoveryMs(12.0);
    EXPECT_LT(afterBurst, 80.0);
    // 97 % of a long reduction sits in the 5 s part: its 1/e point lies seconds away.
    EXPECT_GT(afterLong, 3000.0);
}

TEST_P(BusCompAtRate, FadeMixTrimInAndAnalog)
{
    // "Fade" Out over one second: a smoothstep down to silence; the meter value follows.
    auto fx = prepared({{BusComp::fadeRate, 1}, {BusComp::fade, 1}, {BusComp::compressorIn, 0}});
    // With the compressor out, the fade alone shapes the constant input. The second second lies
    // after its end, where output and meter must be exactly zero.
    const auto out = EffectBlocks::runMono(*fx, std::vector<float>((size_t) rate * 2, 0.5f)).left;
    const auto& bus = dynamic_cast<BusCompEffect&>(*fx);
    EXPECT_NEAR(out[(size_t) (rate / 2)], 0.25f, 0.002f) << "half way the smoothstep is at a half";
    // Three quarters of the fade remain: 3 * 0.75^2 - 2 * 0.75^3 = 0.84375.
    EXPECT_NEAR(out[(size_t) (rate / 4)], 0.5f * 0.84375f, 0.002f)
        << "a quarter of the way: smoothstep(0.75)";
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(bus.meterValue(), 0.0f);
    fx->reset();
    EXPECT_EQ(EffectBlocks::runMono(*fx, std::vector<float>(128, 0.5f)).left.back(), 0.0f)
        << "a faded-out bus stays silent through a reset";
    fx->setParam(BusComp::fade, 0);
    EffectBlocks::runMono(*fx, std::vector<float>((size_t) (rate * 1.1), 0.5f));
    EXPECT_EQ(bus.meterValue(), 1.0f);

    // Mix 0: the input times trim, whatever the compression.
    auto dry =
        prepared({{BusComp::threshold, -15}, {BusComp::mix, 0}, {BusComp::trim, -6}, {BusComp::makeup, 10}});
    const auto tone = Signals::sine(1000.0, rate, (int) rate, 0.9f);
    const auto dryOut = EffectBlocks::runMono(*dry, tone).left;
    EXPECT_NEAR(Signals::db(Signals::amplitudeAt(dryOut, 1000.0, rate, (int) rate / 2, (int) rate / 2) / 0.9),
                -6.0, 0.01);
    EXPECT_LT(dry->gainReductionDb.load(), -20.0f) << "the detector still works";

    // "Analog" adds a little odd curvature (y|y| and y^3 are both odd): a third harmonic.
    for (const bool analog : {false, true})
    {
        auto colour = prepared(
            {{BusComp::threshold, -15}, {BusComp::analog, analog ? 1.0f : 0.0f}, {BusComp::makeup, 15}});
        const auto coloured = EffectBlocks::runMono(*colour, tone).left;
        const double fundamental =
            Signals::amplitudeAt(coloured, 1000.0, rate, (int) rate / 2, (int) rate / 2);
        const double third = Signals::amplitudeAt(coloured, 3000.0, rate, (int) rate / 2, (int) rate / 2);
        // As ratios to the fundamental, 2.5e-4 is about -72 dB and 1e-4 is -80 dB.
        if (analog)
            EXPECT_GT(third / fundamental, 2.5e-4);
        else
            EXPECT_LT(third / fundamental, 1e-4) << "the compressor alone adds little";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, BusCompAtRate, testing::ValuesIn(testRates));
