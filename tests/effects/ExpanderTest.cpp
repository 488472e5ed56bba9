/*
 * Measures an expander from the outside at several sample rates: its static gain curve, its
 * timing, channel linking, latency, dry mix and external key. Each test prepares a fresh effect
 * with a few settings, runs whole buffers through it and compares output and meter with values
 * computed independently of the effect. Times are converted to samples at the current rate, and
 * steady levels are read late in the buffer, once detector and gain have settled.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectSwitches.h"
#include "effects/dynamics-eq/Expander.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
class ExpanderAtRate : public testing::TestWithParam<double>
{
protected:
    double rate = GetParam();

    // Parameters not listed keep the effect's defaults, and the tests rely on some of these, such
    // as the 40 dB range that sets the floor in the dip and link tests.
    std::unique_ptr<InsertEffect> prepared(std::initializer_list<std::pair<int, float>> settings = {})
    {
        return EffectBlocks::prepared(makeExpander, rate, settings);
    }

    // Rounds to the nearest sample, so 1 ms at 44100 Hz is 44 samples.
    int samples(double ms) const { return (int) std::lround(ms * rate * 0.001); }
};

using EffectBlocks::fromDb;

/** Textbook downward expansion with a knee centred on the threshold, floored at the range. */
double expectedGainDb(double x, double t, double ratio, double knee, double range)
{
    // Example with threshold -45, ratio 3 and knee 6, so slope 2: an input of -44 lies in the knee
    // and gives -2 * 2 * 2 / 12 = -0.67 dB, while -50 lies below it and gives 2 * -5 = -10 dB. At
    // the knee's lower edge, -48, both formulas give -6 dB, so the curve has no step. The 0.01
    // limit keeps a zero knee out of the division.
    const double slope = ratio - 1.0;
    double g = 0.0;
    if (knee > 0.01 && std::abs(x - t) <= knee / 2)
        g = -slope * (t + knee / 2 - x) * (t + knee / 2 - x) / (2 * knee);
    else if (x < t)
        g = slope * (x - t);
    // With threshold -20, ratio 4 and range 20, an input of -32 would get -36 dB but stops at -20.
    return std::max(-range, g);
}
} // namespace

TEST_P(ExpanderAtRate, StaticCurveFollowsThresholdRatioKneeAndRange)
{
    struct Setting
    {
        float threshold, ratio, knee, range;
        bool rms;
    };
    // The last two settings must leave every level unchanged: ratio 1 makes the slope zero, and
    // range 0 allows no reduction.
    for (const Setting s :
         {Setting{-45, 3, 6, 40, true}, Setting{-30, 2, 0, 80, false}, Setting{-20, 4, 12, 20, true},
          Setting{-30, 1, 6, 40, false}, Setting{-30, 3, 6, 0, true}})
        for (const double inDb : {-62.0, -50.0, -44.0, -32.0, -30.0, -27.0, -12.0})
        {
            SCOPED_TRACE(testing::Message() << "T " << s.threshold << " R " << s.ratio << " K " << s.knee
                                            << " range " << s.range << " in " << inDb);
            auto fx = prepared({{Expander::threshold, s.threshold},
                                {Expander::ratio, s.ratio},
                                {Expander::knee, s.knee},
                                {Expander::range, s.range},
                                {Expander::detector, s.rms ? 1.0f : 0.0f}});
            // A constant value has the same peak and RMS level, so one expected curve serves both
            // detectors; two seconds let the gain settle before the last sample is read.
            const auto out = EffectBlocks::runMono(*fx, std::vector<float>((size_t) rate * 2, fromDb(inDb)));
            EXPECT_NEAR(Signals::db(out.left.back()) - inDb,
                        expectedGainDb(inDb, s.threshold, s.ratio, s.knee, s.range), 0.02);
            EXPECT_NEAR(out.meter.back(), expectedGainDb(inDb, s.threshold, s.ratio, s.knee, s.range), 0.02);
        }
}

TEST_P(ExpanderAtRate, DipsShorterThanTheHoldPassAndLongerOnesCloseWithTheRelease)
{
    const float loud = 0.5f, quiet = fromDb(-70.0);
    auto dip = [&](int from, int length, int total)
    {
        std::vector<float> x((size_t) total, loud);
        std::fill(x.begin() + from, x.begin() + from + length, quiet);
        return x;
    };
    const int start = samples(200.0), total = samples(2000.0);
    const int lag = samples(1.0); // the look-ahead

    // The peak detector needs about 22 ms to fall from -6 to -43 dB, where the hold stops re-arming.
    auto shortDip = prepared({{Expander::detector, 0}, {Expander::hold, 100}});
    // The hold only starts to run out after the detector has fallen, at about 122 ms, so a 60 ms
    // dip ends well before the gain may move.
    const auto passed = EffectBlocks::runMono(*shortDip, dip(start, samples(60.0), total));
    EXPECT_GE(*std::min_element(passed.meter.begin(), passed.meter.end()), -0.01f);

    for (const float releaseMs : {150.0f, 40.0f})
    {
        SCOPED_TRACE(releaseMs);
        auto fx = prepared({{Expander::detector, 0}, {Expander::hold, 100}, {Expander::release, releaseMs}});
        const auto x = dip(start, samples(1200.0), total);
        const auto out = EffectBlocks::runMono(*fx, x).left;
        // Compares each input sample with the output one look-ahead later; the dip is quiet rather
        // than silent so that this division stays valid.
        auto gainAt = [&](int i) { return out[(size_t) (i + lag)] / x[(size_t) i]; };
        const float floorGain = fromDb(-40.0);
        int i = start;
        // Looks for the moment when the gain has covered 63 % of the way from 1 to the floor of
        // 0.01, about 0.374. That is one release time constant after closing began.
        while (gainAt(i) > 1.0f - (1.0f - floorGain) * (1.0f - std::exp(-1.0f)))
            ++i;
        // The detector decays with a 5 ms time constant from 0.5 to -43.25 dB, which takes about
        // 21.4 ms. With the 100 ms hold and a 150 ms release, the loop above should stop near 271
        // ms.
        const double detectorMs = 5.0 * std::log(loud / fromDb(-45.0 + 1.75));
        EXPECT_NEAR((i - start) / rate * 1000.0, detectorMs + 100.0 + releaseMs, 2.0);
        // The release has then run for about 1029 ms; at 150 ms some 0.1 % of the way is left, so
        // the expected gain is still slightly above the floor, near 0.011.
        const double closedMs = 1150.0 - detectorMs - 100.0;
        EXPECT_NEAR(gainAt(start + samples(1150.0)),
                    floorGain + (1.0f - floorGain) * std::exp(-closedMs / releaseMs), 2e-4);
        // Back up with the 1 ms attack once the signal returns.
        EXPECT_NEAR(gainAt(start + samples(1200.0) + samples(10.0)), 1.0f, 1e-3f);
    }
}

TEST_P(ExpanderAtRate, LinkDecidesWhetherASilentChannelFollowsTheLoudOne)
{
    const int n = (int) rate * 2;
    const auto tone = Signals::sine(1000.0, rate, n, 0.5f);
    const std::vector<float> hiss(Signals::noise(n, fromDb(-70.0)));
    for (const float link : {0.0f, 100.0f})
    {
        SCOPED_TRACE(link);
        auto fx = prepared({{Expander::link, link}});
        const auto out = EffectBlocks::run(*fx, tone, hiss);
        // Compares levels over the last half second instead of single samples, so the look-ahead
        // delay between hiss and output hardly matters.
        const double rightGainDb =
            Signals::db(Signals::rms(out.right, n * 3 / 4, n / 4) / Signals::rms(hiss, n * 3 / 4, n / 4));
        EXPECT_NEAR(rightGainDb, link == 0.0f ? -40.0 : 0.0, 0.1);
        EXPECT_NEAR(Signals::amplitudeAt(out.left, 1000.0, rate, n / 2, n / 2), 0.5, 1e-3);
    }
}

TEST_P(ExpanderAtRate, LookAheadMixKeyAndListen)
{
    const int n = (int) rate * 2;
    const int at = 1000;
    // Reported latency is the measured delay; live mode drops it unless it is always on.
    for (const auto [liveMode, alwaysOn, expected] :
         {std::tuple{false, false, samples(1.0)}, std::tuple{true, false, 0},
          std::tuple{true, true, samples(1.0)}})
    {
        EffectSwitches switches;
        switches.liveMode = liveMode;
        // Range 0 keeps the gain at 1, so the impulse leaves at its full 0.5 and the 0.25 search
        // finds its delayed position.
        auto fx = prepared({{Expander::liveMode, alwaysOn ? 1.0f : 0.0f}, {Expander::range, 0}});
        fx->followSwitches(&switches);
        EXPECT_EQ(fx->latencySamples(), expected);
        const auto out = EffectBlocks::runMono(*fx, Signals::impulse(n, at, 0.5f)).left;
        EXPECT_EQ(Signals::firstAbove(out, 0.25f) - at, expected);
    }

    // Mix 0 gives the delayed dry signal even while the gain is down at the range.
    const auto quiet = Signals::sine(1000.0, rate, n, fromDb(-70.0));
    auto dry = prepared({{Expander::mix, 0}});
    const auto dryOut = EffectBlocks::runMono(*dry, quiet);
    EXPECT_LT(dryOut.meter.back(), -39.0f);
    // Starts once the first input sample has come through the delay, and demands exact equality:
    // the dry path may only delay, not scale or round.
    for (int i = samples(1.0); i < n; i += 97)
        EXPECT_EQ(dryOut.left[(size_t) i], quiet[(size_t) (i - samples(1.0))]);

    // A loud key holds a quiet input open; key listen plays the filtered key, undelayed.
    const auto key = Signals::sine(200.0, rate, n, 0.5f);
    auto keyed = prepared();
    // The input alone would close the expander, as the dry run's meter showed, so a meter near 0
    // dB proves that the key drives the detector.
    const auto keyedOut = EffectBlocks::run(*keyed, quiet, quiet, 128, &key, &key);
    EXPECT_GT(keyedOut.meter.back(), -0.01f);
    auto listen = prepared({{Expander::keyListen, 1}, {Expander::keyHp, 1000}});
    const auto heard = EffectBlocks::run(*listen, quiet, quiet, 128, &key, &key);
    // The level is taken relative to the key's amplitude of 0.5, not the input's; 40 * log10(1000
    // / 200) is about 28 dB.
    EXPECT_NEAR(Signals::db(Signals::amplitudeAt(heard.left, 200.0, rate, n / 2, n / 2) / 0.5), -28.0, 0.5)
        << "a second-order high-pass at 1 kHz is 28 dB down at 200 Hz";
}

INSTANTIATE_TEST_SUITE_P(Rates, ExpanderAtRate, testing::ValuesIn(testRates));
