/*
 * Plays sines through two sibilance reducers, the band de-esser and the sibilance control, and
 * measures how far they turn a chosen frequency down. The tests render one second through a
 * freshly prepared effect and compare output with input over the last quarter second only, so the
 * detector has settled by then. The block meter is held against the same decibel figures, which
 * ties what the user sees to what happens to the audio. The fixture supplies the rate and the
 * lengths derived from it, and the suite repeats for each entry of testRates.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/DeEsser.h"
#include "effects/dynamics-eq/SibilanceControl.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
class DeEsserAtRate : public testing::TestWithParam<double>
{
protected:
    // Members initialise in the order they are declared, so rate has to stay above n and tail,
    // which are computed from it.
    double rate = GetParam();
    int n = (int) rate; // one second
    // The cast binds before the division, so this is integer division: a rate of 44100 gives 11025
    // samples.
    int tail = (int) rate / 4;

    template <typename Make>
    std::unique_ptr<InsertEffect> prepared(Make make,
                                           std::initializer_list<std::pair<int, float>> settings = {})
    {
        return EffectBlocks::prepared(make, rate, settings);
    }

    /** Level change in dB of the component at f over the last quarter second. */
    double changeDb(const std::vector<float>& out, const std::vector<float>& in, double f) const
    {
        // Both amplitudes are taken at f alone, so other tones in either signal do not count. A
        // negative result means turned down. The input must contain f, or the ratio has nothing to
        // stand on.
        return Signals::db(Signals::amplitudeAt(out, f, rate, n - tail, tail) /
                           Signals::amplitudeAt(in, f, rate, n - tail, tail));
    }
};

std::vector<float> sum(std::vector<float> a, const std::vector<float>& b)
{
    // The copy in a is the accumulator and its length rules the loop, so b must be at least as
    // long as a.
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}
} // namespace

TEST_P(DeEsserAtRate, HoldsTheBandAtTheThresholdWithinTheRange)
{
    struct Case
    {
        // The expected change is the band's excess over the threshold, capped by the range, and
        // never positive. A band at -20 over -30 is 10 dB too loud: range 12 lets all 10 through,
        // range 6 stops at 6. At -40 there is no excess, and a range of 0 allows no reduction
        // whatever the excess.
        float bandDb, thresholdDb, rangeDb;
        double expectedDb;
    };
    // A steady sine at the centre passes the band-pass at 0 dB; its detector ripples a little on each cycle.
    for (const Case c : {Case{-20, -30, 12, -10}, Case{-20, -30, 6, -6}, Case{-28, -30, 12, -2},
                         Case{-40, -30, 12, 0}, Case{-10, -30, 0, 0}})
    {
        SCOPED_TRACE(testing::Message()
                     << "band " << c.bandDb << " threshold " << c.thresholdDb << " range " << c.rangeDb);
        auto fx =
            prepared(makeDeEsser,
                     {{DeEsser::threshold, c.thresholdDb}, {DeEsser::range, c.rangeDb}, {DeEsser::mode, 1}});
        const auto in = Signals::sine(6500.0, rate, n, (float) std::pow(10.0, c.bandDb / 20.0));
        const auto out = EffectBlocks::runMono(*fx, in);
        EXPECT_NEAR(changeDb(out.left, in, 6500.0), c.expectedDb, 0.6);
        // The last meter value is a single reading of a rippling detector, while changeDb spans a
        // quarter second, hence the wider tolerance here.
        EXPECT_NEAR(out.meter.back(), c.expectedDb, 0.8);
    }
}

TEST_P(DeEsserAtRate, SplitTurnsDownOnlyTheBandAndWideTheWholeSignal)
{
    const auto low = Signals::sine(300.0, rate, n, 0.3f);
    const auto ess = Signals::sine(6500.0, rate, n, 0.3f);
    // Both tones travel in one signal, so a single run shows what happens to the band and to the
    // rest. In Wide the two must fall by the same amount; in Split the 300 Hz tone must stay put.
    const auto in = sum(low, ess);
    for (const bool wide : {false, true})
    {
        SCOPED_TRACE(wide ? "Wide" : "Split");
        auto fx = prepared(makeDeEsser, {{DeEsser::mode, wide ? 1.0f : 0.0f}});
        const auto out = EffectBlocks::runMono(*fx, in);
        const double essDb = changeDb(out.left, in, 6500.0);
        EXPECT_LT(essDb, -10.0);
        if (wide)
            EXPECT_NEAR(changeDb(out.left, in, 300.0), essDb, 0.5);
        else
            EXPECT_NEAR(changeDb(out.left, in, 300.0), 0.0, 0.3) << "far below the band nothing changes";
    }
}

TEST_P(DeEsserAtRate, KeyAndListenChooseWhatTheDetectorHears)
{
    const auto ess = Signals::sine(6500.0, rate, n, 0.3f);
    const auto low = Signals::sine(300.0, rate, n, 0.3f);
    // A sibilant key turns down a dull input in Wide; one key channel alone is ignored.
    auto keyed = prepared(makeDeEsser, {{DeEsser::mode, 1}});
    // The last two arguments are the left and right key. The input is only the 300 Hz tone, which
    // causes no reduction by itself, as the half-keyed run below shows, so the drop measured here
    // comes from the key.
    auto out = EffectBlocks::run(*keyed, low, low, 128, &ess, &ess);
    EXPECT_LT(changeDb(out.left, low, 300.0), -10.0);
    auto halfKey = prepared(makeDeEsser, {{DeEsser::mode, 1}});
    out = EffectBlocks::run(*halfKey, low, low, 128, &ess, nullptr);
    EXPECT_NEAR(changeDb(out.left, low, 300.0), 0.0, 0.1);

    // Listen plays the detector band: the key's band when keyed.
    auto listen = prepared(makeDeEsser, {{DeEsser::listen, 1}});
    // The output is compared with the 6500 Hz tone alone rather than with the sum, because the
    // band is what should be left.
    out = EffectBlocks::run(*listen, sum(low, ess), sum(low, ess));
    EXPECT_NEAR(changeDb(out.left, ess, 6500.0), 0.0, 0.1);
    // A factor of 0.05 on the 0.3 input tone asks for at least 26 dB of rejection at 300 Hz.
    EXPECT_LT(Signals::amplitudeAt(out.left, 300.0, rate, n - tail, tail), 0.3 * 0.05);
    auto listenKey = prepared(makeDeEsser, {{DeEsser::listen, 1}});
    out = EffectBlocks::run(*listenKey, low, low, 128, &ess, &ess);
    EXPECT_NEAR(changeDb(out.right, ess, 6500.0), 0.0, 0.1);

    float l = 0.0f, r = 0.0f;
    // The instance has already processed a second of loud key, so the zero must come from the
    // empty block itself. The pointers are valid although the count is 0.
    listenKey->run(&l, &r, nullptr, nullptr, 0);
    EXPECT_EQ(listenKey->gainReductionDb.load(), 0.0f) << "an empty block shows no reduction";
}

TEST_P(DeEsserAtRate, SibilanceControlActsOnTheBandsShareOfTheEnergyAtAnyLevel)
{
    // The band edges 0.8 F and 1.25 F are each about 1.5 dB down at F (a little more where the low-pass
    // nears the top of the band): a sine at F has about -3 dB of its energy in the band, so the reduction
    // is the threshold's distance from that, capped at the maximum, whatever the level.
    struct Case
    {
        // With a share of -3 dB, a threshold of -10 leaves 7 dB of excess and -5 leaves 2. A
        // threshold of -24 leaves 21, which the maximum cuts to 10, and a maximum of 0 cuts
        // everything.
        float thresholdDb, maxDb, amplitude;
        double expectedDb;
    };
    // Filled in the order of the cases, since the check after the loop compares entries 0 and 1,
    // which differ only in amplitude (0.5 against 0.005). Keep those two first when adding cases.
    std::vector<float> reductions;
    for (const Case c : {Case{-10, 10, 0.5f, -7.0}, Case{-10, 10, 0.005f, -7.0}, Case{-5, 10, 0.5f, -2.0},
                         Case{-24, 10, 0.5f, -10.0}, Case{-10, 0, 0.5f, 0.0}})
    {
        SCOPED_TRACE(testing::Message()
                     << "threshold " << c.thresholdDb << " max " << c.maxDb << " amplitude " << c.amplitude);
        auto fx = prepared(makeSibilanceControl, {{SibilanceControl::threshold, c.thresholdDb},
                                                  {SibilanceControl::maxReduction, c.maxDb}});
        const auto in = Signals::sine(6000.0, rate, n, c.amplitude);
        const auto out = EffectBlocks::runMono(*fx, in);
        // Results set by the cap or by a maximum of 0 do not depend on the filters' exact share,
        // so they get 0.1 dB. The others inherit the approximate -3 dB and get 0.4.
        EXPECT_NEAR(changeDb(out.left, in, 6000.0), c.expectedDb,
                    c.expectedDb < -9.9 || c.expectedDb == 0 ? 0.1 : 0.4);
        EXPECT_NEAR(out.meter.back(), changeDb(out.left, in, 6000.0), 0.05);
        reductions.push_back(out.meter.back());
    }
    EXPECT_NEAR(reductions[0], reductions[1], 0.01) << "40 dB quieter, the same reduction";
    auto dull = prepared(makeSibilanceControl);
    const auto low = Signals::sine(500.0, rate, n, 0.5f);
    EXPECT_NEAR(changeDb(EffectBlocks::runMono(*dull, low).left, low, 500.0), 0.0, 0.01);
}

TEST_P(DeEsserAtRate, SibilanceControlListensToTheLeftChannelsBandOnly)
{
    const auto ess = Signals::sine(6000.0, rate, n, 0.5f);
    const std::vector<float> silence((size_t) n, 0.0f);
    auto fx = prepared(makeSibilanceControl, {{SibilanceControl::listen, 1}});
    // The right input is silent, so whatever the right output carries must have come from the left
    // band.
    auto out = EffectBlocks::run(*fx, ess, silence);
    EXPECT_NEAR(changeDb(out.right, ess, 6000.0), -3.0, 0.4) << "the left band on both outputs";
    auto rightOnly = prepared(makeSibilanceControl, {{SibilanceControl::listen, 1}});
    out = EffectBlocks::run(*rightOnly, silence, ess);
    // Exact equality holds because the left channel is digital silence from the first sample, so
    // its band has nothing to ring with.
    EXPECT_EQ(Signals::peak(out.left, 0, n), 0.0f);
    EXPECT_LT(out.meter.back(), -5.0f) << "the right channel is still detected through the mono sum";
}

INSTANTIATE_TEST_SUITE_P(Rates, DeEsserAtRate, testing::ValuesIn(testRates));
