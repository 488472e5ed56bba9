/*
 * Checks a multiband compressor from its crossovers up to its gain curve and timing. With each
 * ratio at 1 the bands only split and recombine, so sines show the crossover network, the solos
 * and the band gains. With the default curves, signals that fall into a single band show the
 * settled reduction, the attack and the release. Input and output are compared at the same index,
 * so the tests also rely on the effect adding no delay.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/MultibandComp.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
class MultibandAtRate : public testing::TestWithParam<double>
{
protected:
    double rate = GetParam();

    // Takes pairs of parameter index and value; parameters not listed keep their defaults.
    std::unique_ptr<InsertEffect> prepared(std::initializer_list<std::pair<int, float>> settings = {})
    {
        return EffectBlocks::prepared(makeMultibandComp, rate, settings);
    }

    /** Every band at ratio 1: the effect is its crossover network alone. */
    std::unique_ptr<InsertEffect> neutral(std::initializer_list<std::pair<int, float>> settings = {})
    {
        // The settings go in before the ratios, so a band ratio passed here would be overwritten
        // with 1.
        auto fx = prepared(settings);
        for (int b = 0; b < MultibandComp::numBands; ++b)
            fx->setParam(MultibandComp::bandParam(b) + MultibandComp::bandRatio, 1.0f);
        return fx;
    }

    // Plays one second of a sine and measures its amplitude over the second half, after the
    // filters have settled, relative to the 0.5 that went in.
    double responseDb(InsertEffect& fx, double f)
    {
        const int n = (int) rate;
        const auto in = Signals::sine(f, rate, n, 0.5f);
        const auto out = EffectBlocks::runMono(fx, in).left;
        return Signals::db(Signals::amplitudeAt(out, f, rate, n / 2, n / 2) / 0.5);
    }
};

// Parameters are numbered in one flat list, so a band's parameter is the band's first index plus
// an offset.
int param(int band, int which)
{
    return MultibandComp::bandParam(band) + which;
}
} // namespace

TEST_P(MultibandAtRate, NeutralBandsSumToTheCrossoverNetwork)
{
    // Away from the crossovers the bands sum to the input level; near them the uncompensated cascade
    // leaves its own ripple.
    for (const double f : {40.0, 1200.0, 8000.0})
    {
        // A new effect for each frequency keeps the filters' memory of the last tone out of the
        // next result.
        auto fx = neutral();
        EXPECT_NEAR(responseDb(*fx, f), 0.0, 0.3) << f;
    }
    for (const double f : {120.0, 500.0, 3000.0, 250.0})
    {
        auto fx = neutral();
        EXPECT_NEAR(responseDb(*fx, f), 0.0, 3.5) << f;
    }

    // Solo plays only the chosen bands; band gains scale them.
    struct Case
    {
        std::vector<int> solo;
        double f;
        bool heard;
    };
    // 40, 250, 1200 and 8000 Hz lie in bands 0, 1, 2 and 3. Soloing 1 and 3 must leave a gap at
    // 1200 Hz, which shows that solos add up and need not be neighbours.
    for (const Case c : {Case{{0}, 40.0, true}, Case{{0}, 8000.0, false}, Case{{1, 3}, 250.0, true},
                         Case{{1, 3}, 8000.0, true}, Case{{1, 3}, 1200.0, false}, Case{{2}, 1200.0, true}})
    {
        SCOPED_TRACE(testing::Message() << "f " << c.f);
        auto fx = neutral();
        for (int b : c.solo)
            fx->setParam(param(b, MultibandComp::bandSolo), 1.0f);
        const double db = responseDb(*fx, c.f);
        if (c.heard)
            EXPECT_NEAR(db, 0.0, 1.0);
        else
            EXPECT_LT(db, -25.0);
    }
    // The band's +6 dB and the output's -3 dB leave +3 dB.
    auto louder = neutral({{param(2, MultibandComp::bandGain), 6.0f}, {MultibandComp::output, -3.0f}});
    EXPECT_NEAR(responseDb(*louder, 1200.0), 3.0, 0.5) << "the Mid band carries most of 1.2 kHz";
}

TEST_P(MultibandAtRate, MixZeroIsTheDryInputWhateverTheSolosAndTheOutput)
{
    const auto in = Signals::noise((int) rate / 2, 0.8f);
    // The solo and the +12 dB output would both change the processed signal. Exact equality shows
    // that neither touches the dry one and that it is not delayed.
    auto fx = prepared(
        {{MultibandComp::mix, 0}, {MultibandComp::output, 12}, {param(1, MultibandComp::bandSolo), 1}});
    EXPECT_EQ(EffectBlocks::runMono(*fx, in).left, in);
}

TEST_P(MultibandAtRate, ASteadyLevelInOneBandSettlesAtItsCurveOnBothChannelsMeters)
{
    const int n = (int) rate * 2;
    // A constant lies wholly in the lowest band and an alternating sign wholly in the highest.
    // Both have a steady magnitude of 1.0, so the detector sees no ripple.
    const std::vector<float> dc((size_t) n, 1.0f), silence((size_t) n, 0.0f);
    std::vector<float> nyquist((size_t) n);
    for (int i = 0; i < n; ++i)
        nyquist[(size_t) i] = i % 2 == 0 ? 1.0f : -1.0f;
    struct Case
    {
        const char* what;
        // References, so the vectors above must outlive the cases.
        const std::vector<float>& left;
        const std::vector<float>& right;
        // The reduction is the excess times (1 - 1/ratio): 24 * (1 - 1/2.5) = 14.4 dB and 18 * (1
        // - 1/1.8) = 8 dB.
        float meter;
    };
    // Level 1.0 is 24 dB over the Low threshold at 2.5:1, 18 dB over the High one at 1.8:1.
    for (const Case c :
         {Case{"low band, left", dc, silence, -14.4f}, Case{"high band, left", nyquist, silence, -8.0f},
          Case{"low band, right only", silence, dc, -14.4f}})
    {
        SCOPED_TRACE(c.what);
        auto fx = prepared();
        const auto out = EffectBlocks::run(*fx, c.left, c.right);
        EXPECT_NEAR(out.meter.back(), c.meter, 0.02f);
        // Both test signals start at 1.0 and silence at 0, so the first left sample tells which
        // side is playing.
        const auto& loud = c.left[0] != 0.0f ? out.left : out.right;
        EXPECT_NEAR(Signals::db(std::abs(loud.back())), c.meter, 0.05);
        // Reduction caused by one channel must not put any sound into the other.
        EXPECT_EQ(Signals::peak(c.left[0] != 0.0f ? out.right : out.left, 0, n), 0.0f);
    }
}

TEST_P(MultibandAtRate, BandAttackAndReleaseFollowTheirTimes)
{
    const int n = (int) rate;
    // One second quiet, one loud, one quiet. 0.01 is -40 dB, below the Low threshold of -24 dB, so
    // the gain starts at rest and returns there.
    std::vector<float> x((size_t) (3 * n), 0.01f);
    std::fill(x.begin() + n, x.begin() + 2 * n, 1.0f);
    for (const auto [attackMs, releaseMs] : {std::pair{15.0f, 180.0f}, std::pair{40.0f, 60.0f}})
    {
        SCOPED_TRACE(attackMs);
        auto fx = prepared({{param(0, MultibandComp::bandAttack), attackMs},
                            {param(0, MultibandComp::bandRelease), releaseMs}});
        const auto out = EffectBlocks::runMono(*fx, x).left;
        auto changeDb = [&](int i) { return Signals::db(out[(size_t) i] / x[(size_t) i]); };
        auto at = [&](int from, double ms) { return changeDb(from + (int) std::lround(ms * rate * 0.001)); };
        // The release figures assume a start from full reduction, so the last loud sample must
        // have settled first.
        ASSERT_NEAR(changeDb(2 * n - 1), -14.4, 0.05);
        // Read two and three time constants in, once the crossover's own step response has settled (its
        // group delay holds the detector back a couple of milliseconds).
        for (const double k : {2.0, 3.0})
        {
            // With -14.4 dB as the goal, two attack times give -12.5 dB and three give -13.7 dB.
            EXPECT_NEAR(at(n, k * attackMs), -14.4 * (1.0 - std::exp(-k)), 0.6) << k << " attack times";
            // Two release times leave -1.9 dB and three leave -0.7 dB.
            EXPECT_NEAR(at(2 * n, k * releaseMs), -14.4 * std::exp(-k), 0.3) << k << " release times";
        }
    }
}

TEST_P(MultibandAtRate, CrossoversKeepTwentyHertzApart)
{
    const auto in = Signals::noise((int) rate / 2, 0.5f);
    // The first crossover keeps its default, and the second, asked to sit at 120 Hz, must sound
    // exactly as if it were set to 140.
    auto squeezed = prepared({{MultibandComp::crossover2, 120}, {MultibandComp::crossover3, 500}});
    auto apart = prepared({{MultibandComp::crossover2, 140}, {MultibandComp::crossover3, 500}});
    EXPECT_EQ(EffectBlocks::runMono(*squeezed, in).left, EffectBlocks::runMono(*apart, in).left);
    // The spacing is applied where the filters are set up, not to the parameter, so a user's value
    // survives.
    EXPECT_EQ(squeezed->getParam(MultibandComp::crossover2), 120.0f) << "the stored value is left alone";

    // The push carries on upward: the second moves to 520 and the third is then spaced from there,
    // to 540.
    auto third = prepared({{MultibandComp::crossover1, 500},
                           {MultibandComp::crossover2, 500},
                           {MultibandComp::crossover3, 500}});
    auto thirdApart = prepared({{MultibandComp::crossover1, 500},
                                {MultibandComp::crossover2, 520},
                                {MultibandComp::crossover3, 540}});
    EXPECT_EQ(EffectBlocks::runMono(*third, in).left, EffectBlocks::runMono(*thirdApart, in).left);
}

INSTANTIATE_TEST_SUITE_P(Rates, MultibandAtRate, testing::ValuesIn(testRates));
