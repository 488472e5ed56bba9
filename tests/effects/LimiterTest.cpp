/*
 * Plays impulses, noise, square waves and tones through a limiter and checks its delay, its
 * ceiling, the shape of its gain and its meter. Each case asks the fixture for a limiter that is
 * already prepared and follows the fixture's switches, then sets parameters, runs a whole signal
 * and measures the returned audio. Parameters are set after preparing, so the limiter has to take
 * them up without a second prepare. Whatever a case leaves unset rests on the defaults: the
 * expected numbers assume a -0.3 dB ceiling, 2 ms of look-ahead and a 100 ms release.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Limiter.h"
#include "effects/framework/EffectSwitches.h"
#include "support/EffectBlocks.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
// GoogleTest builds a new fixture for each test and rate, so a switch flipped in one test never
// reaches another.
class LimiterAtRate : public testing::TestWithParam<double>
{
protected:
    double rate = GetParam();
    /** The switches the limiters made here follow: sample peaks only unless a case asks for more. */
    EffectSwitches switches;

    LimiterAtRate() { switches.processing64 = false; }

    // The limiter is given the address of the fixture's switches, so a later change to them
    // reaches a limiter that is already running.
    std::unique_ptr<InsertEffect> prepared()
    {
        auto fx = makeLimiter();
        fx->followSwitches(&switches);
        fx->prepare(rate, 128);
        return fx;
    }

    // Rounds to the nearest sample: 2 ms at 44100 Hz is 88.2, so 88.
    int ms(double milliseconds) const { return (int) std::lround(milliseconds * rate * 0.001); }
};

// Turns decibels into a linear peak: -6 dB gives about 0.501 and -0.3 dB about 0.966.
float ceilingOf(float db)
{
    return std::pow(10.0f, db / 20.0f);
}
} // namespace

TEST_P(LimiterAtRate, ReportedLatencyIsTheMeasuredDelayOfTheAudio)
{
    // Guards against a limiter that reads its audio one sample late without reporting it.
    struct Case
    {
        const char* what;
        float lookaheadMs;
        // liveMode is the shared switch, alwaysOn the limiter's own parameter that keeps the
        // look-ahead while the switch is on.
        bool liveMode, alwaysOn, bestQuality;
        int expected;
    };
    const int w = ms(2.0);
    for (const Case c :
         {Case{"2 ms", 2, false, false, false, w}, Case{"2 ms, inter-sample", 2, false, false, true, w + 8},
          Case{"no look-ahead", 0, false, false, false, 1},
          Case{"no look-ahead, best quality", 0, false, false, true, 1},
          Case{"live mode followed", 2, true, false, true, 1},
          Case{"live mode, always on", 2, true, true, false, w},
          Case{"5 ms", 5, false, false, false, ms(5.0)}})
    {
        SCOPED_TRACE(c.what);
        switches.liveMode = c.liveMode;
        switches.processing64 = c.bestQuality;
        auto fx = prepared();
        fx->setParam(Limiter::lookahead, c.lookaheadMs);
        fx->setParam(Limiter::liveMode, c.alwaysOn ? 1.0f : 0.0f);
        EXPECT_EQ(fx->latencySamples(), c.expected);

        // The impulse is the one non-zero input sample, so the first output above half its height
        // marks the delay.
        const int at = 1000;
        const auto out = EffectBlocks::runMono(*fx, Signals::impulse(4000, at, 0.5f)).left;
        const int arrived = Signals::firstAbove(out, 0.25f);
        EXPECT_EQ(arrived - at, fx->latencySamples());
        EXPECT_NEAR(out[(size_t) arrived], 0.5f, 1e-6f) << "a peak under the ceiling passes untouched";
    }
}

TEST_P(LimiterAtRate, NoOutputSampleExceedsTheCeilingWhateverTheDriveOrTheWindow)
{
    struct Case
    {
        const char* what;
        float gainDb, ceilingDb, lookaheadMs;
        std::vector<float> signal;
    };
    const int n = (int) rate;
    auto square = Signals::sine(50.0, rate, n);
    // Clipping the sine to its sign gives full-scale jumps within one sample, the hardest case for
    // a gain that must already be down. Zero counts as positive, so no sample stays at 0.
    for (auto& v : square)
        v = v >= 0 ? 1.0f : -1.0f;
    // The drive puts each signal well over its ceiling: the sine reaches 0.7 * 7.94 = 5.6 against
    // a limit of 0.501.
    const std::vector<Case> cases = {
        {"square at 24 dB", 24, -0.3f, 2, square},
        {"noise at 24 dB from -20 dBFS", 24, -0.3f, 2, Signals::noise(n, 0.1f)},
        {"noise, ceiling -12, no look-ahead", 12, -12, 0, Signals::noise(n, 0.5f)},
        {"sine, 5 ms", 18, -6, 5, Signals::sine(997.0, rate, n, 0.7f)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fx = prepared();
        fx->setParam(Limiter::gain, c.gainDb);
        fx->setParam(Limiter::ceiling, c.ceilingDb);
        fx->setParam(Limiter::lookahead, c.lookaheadMs);
        const auto out = EffectBlocks::runMono(*fx, c.signal);
        const float limit = ceilingOf(c.ceilingDb);
        // There is no tolerance here: even a rounding error above the ceiling fails.
        EXPECT_LE(Signals::peak(out.left, 0, n), limit);
        EXPECT_LE(Signals::peak(out.right, 0, n), limit);
        // Without a lower bound a limiter that turned everything down would pass. The second half
        // is read so that the start does not count.
        EXPECT_GT(Signals::peak(out.left, n / 2, n / 2), 0.9f * limit)
            << "the limiter still reaches its ceiling";
    }

    // The window shrinking to one sample in mid-stream (live mode switched on) still holds the ceiling.
    auto fx = prepared();
    fx->setParam(Limiter::gain, 24.0f);
    auto first = EffectBlocks::runMono(*fx, Signals::noise(n / 2, 0.2f, 3));
    // The limiter is neither prepared again nor reset, so the second run starts with the gain and
    // delay the first one left.
    switches.liveMode = true;
    auto second = EffectBlocks::runMono(*fx, Signals::noise(n / 2, 0.2f, 4));
    EXPECT_EQ(fx->latencySamples(), 1);
    EXPECT_LE(std::max(Signals::peak(first.left, 0, n / 2), Signals::peak(second.left, 0, n / 2)),
              ceilingOf(-0.3f));
}

TEST_P(LimiterAtRate, InterSampleDetectionHoldsTheTruePeakUnderTheCeiling)
{
    // A tone near a quarter of the rate whose samples miss its crests: sampled peaks read about 3 dB low.
    const int n = (int) rate / 2;
    // At a quarter of the rate, shifted by 45 degrees, each sample is plus or minus sin(45°) =
    // 0.707, while the wave between them reaches 1.0.
    const auto tone = Signals::sine(rate / 4.0, rate, n, 1.0f, std::numbers::pi / 4.0);
    ASSERT_LT(Signals::peak(tone, 0, n), 0.75f);
    ASSERT_GT(Signals::truePeak4x(tone, n / 2, 2000), 0.99f);

    const float ceiling = ceilingOf(-1.0f);
    struct Case
    {
        bool bestQuality;
        float lowestTruePeakDb, highestTruePeakDb;
    };
    // Sampled at 0.707 the tone is under the -1 dB ceiling of 0.891, so plain detection leaves it
    // alone and its true peak stays near 0 dB. The lower bound of -1.2 dB also catches too much
    // reduction.
    for (const Case c : {Case{false, 0.0f, 0.1f}, Case{true, -1.2f, -0.95f}})
    {
        SCOPED_TRACE(c.bestQuality ? "inter-sample detection" : "sample peaks only");
        switches.processing64 = c.bestQuality;
        auto fx = prepared();
        fx->setParam(Limiter::ceiling, -1.0f);
        const auto out = EffectBlocks::runMono(*fx, tone);
        const double truePeakDb = Signals::db(Signals::truePeak4x(out.left, n / 2, 4000));
        EXPECT_GE(truePeakDb, c.lowestTruePeakDb);
        EXPECT_LE(truePeakDb, c.highestTruePeakDb);
        EXPECT_LE(Signals::peak(out.left, 0, n), ceiling);
    }
}

TEST_P(LimiterAtRate, AnIsolatedPeakMeetsTheCeilingWithALinearRampAndReleases)
{
    const int w = ms(2.0);
    const int at = 4000;
    const float bed = 0.1f;
    // The bed is not silent because the gain is read as output over input, which needs a non-zero
    // input everywhere. One second follows the peak for the release.
    std::vector<float> x((size_t) (at + (int) rate), bed);
    x[(size_t) at] = 1.0f;
    auto fx = prepared();
    const float c = ceilingOf(-0.3f);
    const auto out = EffectBlocks::runMono(*fx, x);
    // The output lags by w samples, so the gain applied to input i is found at output i + w.
    auto gainAt = [&](int i) { return out.left[(size_t) (i + w)] / x[(size_t) i]; };

    EXPECT_NEAR(out.left[(size_t) (at + w)], c, 1e-6f) << "the peak leaves the delay at exactly the ceiling";
    // The moving average turns the window's step into a straight ramp over the w samples before the peak
    // (the window spans w + 1 samples, so the ramp ends one sample early).
    for (int k : {w, (3 * w) / 4, w / 2, w / 4, 1})
        EXPECT_NEAR(gainAt(at - k), 1.0f - (1.0f - c) * (float) std::min(w, w - k + 1) / (float) w, 1e-5f)
            << k;
    // One sample earlier the ramp formula gives 0 / w, so nothing has been reduced yet. With w =
    // 96, k = 96 gives 1/96 of the reduction and k = 1 all of it.
    EXPECT_NEAR(gainAt(at - w - 1), 1.0f, 1e-6f);

    // After the peak the reduction shrinks by 1/e in about the release time (plus half the window).
    int i = at + 1;
    // Finds the first sample whose reduction is down to 1/e of its full depth: from about 0.034 to
    // 0.0125.
    while (1.0f - gainAt(i) > (1.0f - c) * std::exp(-1.0f))
        ++i;
    // Half of the 2 ms window adds 1 ms to the 100 ms release, so about 101 ms is expected.
    EXPECT_NEAR((i - at) / rate * 1000.0, 100.0 + 0.5 * w / rate * 1000.0, 2.5);
    EXPECT_NEAR(gainAt(at + (int) (0.8 * rate)), 1.0f, 1e-3f);
}

TEST_P(LimiterAtRate, MeterShowsTheGainAppliedToASteadyTone)
{
    auto fx = prepared();
    fx->setParam(Limiter::ceiling, -6.0f);
    const auto out = EffectBlocks::runMono(*fx, Signals::sine(1000.0, rate, (int) rate));
    EXPECT_NEAR(out.meter.back(), -6.0f, 0.01f);
    const int tail = (int) rate / 2;
    EXPECT_NEAR(Signals::db(Signals::amplitudeAt(out.left, 1000.0, rate, tail, tail)), -6.0, 0.05);

    // A new limiter has no reduction left over, and 0.5 is under the default ceiling, so the meter
    // must read exactly 0.
    auto quiet = prepared();
    EXPECT_EQ(EffectBlocks::runMono(*quiet, Signals::sine(1000.0, rate, 4800, 0.5f)).meter.back(), 0.0f);
}

TEST_P(LimiterAtRate, UnpreparedPassesAudioAndLeavesTheMeter)
{
    auto fx = makeLimiter();
    // An arbitrary marker: if it is still there after the run, the unprepared limiter has not
    // written its meter.
    fx->gainReductionDb = -7.0f;
    const auto tone = Signals::sine(440.0, rate, 512, 1.0f);
    const auto out = EffectBlocks::runMono(*fx, tone);
    // The tone peaks at full scale, above the default ceiling, so equal samples show that no
    // limiting took place.
    EXPECT_EQ(out.left, tone);
    EXPECT_EQ(fx->gainReductionDb.load(), -7.0f);
    EXPECT_EQ(fx->latencySamples(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, LimiterAtRate, testing::ValuesIn(testRates));
