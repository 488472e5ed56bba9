/*
 * Runs a whole channel strip as one effect and checks where signals land, how loud they come out
 * and what state survives. A helper applies settings and prepares the strip; the tests then send
 * impulses for delay, sines for gain and noise for learning and round trips, and compare with
 * worked figures or a second strip. Latency is asked from the strip itself and can change with the
 * switches or after a block has run, so it matters when a test reads it.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/ChannelStripEffect.h"
#include "effects/dynamics-eq/Compressor.h"
#include "effects/framework/EffectSwitches.h"
#include "support/AllocationCounter.h"
#include "support/Signals.h"
#include "support/StereoRun.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
using P = ChannelStripEffect::Param;
constexpr double rate = 48000.0;
constexpr int block = 256;

struct Setting
{
    P param;
    float value;
};

// Settings go in before prepare, so the strip is prepared with them and no change of setting falls
// into a measurement, unless a test makes one later.
std::unique_ptr<ChannelStripEffect> preparedStrip(std::initializer_list<Setting> settings = {})
{
    auto fx = std::make_unique<ChannelStripEffect>();
    for (auto s : settings)
        fx->setParam(s.param, s.value);
    fx->prepare(rate, block);
    return fx;
}

// Compares magnitudes, so an inverted impulse is found too. Of equal peaks the first wins, and an
// empty buffer gives 0.
int peakPosition(const std::vector<float>& x)
{
    return (int) (std::max_element(x.begin(), x.end(),
                                   [](float a, float b) { return std::abs(a) < std::abs(b); }) -
                  x.begin());
}

/** Gain in dB at the frequency over the last half second of one second of the sine. */
double gainDb(ChannelStripEffect& fx, double frequency, float amplitude)
{
    return toneGainDb(fx, frequency, rate, amplitude);
}
} // namespace

TEST(ChannelStripEffect, ImpulseLandsAtTheReportedLatencyWhetherSectionsRunOrAreSwitchedOff)
{
    struct Case
    {
        const char* what;
        // Refers to the braced values without owning them. They live as long as the array of cases
        // they are written into, so a Case copied out of it must not outlive that array.
        std::initializer_list<Setting> settings;
    };
    const Case cases[] = {
        {"defaults", {}},
        {"every section off", {{P::expanderIn, 0}, {P::compressorIn, 0}, {P::eqIn, 0}, {P::limiterIn, 0}}},
        {"gate, post-comp EQ, de-esser on", {{P::expMode, 1}, {P::eqPosition, 1}, {P::deEsserIn, 1}}},
        {"noise reduction on", {{P::denoiseIn, 1}}},
        {"an RMS key before the filters", {{P::compPeak, 0}, {P::filtersToDyn, 0}}},
    };
    int defaultLatency = -1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fx = preparedStrip(c.settings);
        // Asked anew for each case: the report must fit the strip as it is set, and the cases need
        // not share one latency.
        const int latency = fx->latencySamples();
        if (defaultLatency < 0)
            defaultLatency = latency;
        auto out =
            runStereo(*fx, Signals::impulse(24000, 12000, 0.5f), Signals::impulse(24000, 12000, 0.5f), block);
        EXPECT_EQ(peakPosition(out.left), 12000 + latency);
        EXPECT_EQ(peakPosition(out.right), 12000 + latency);
    }
    // The look-ahead of the Expander and the Limiter is real delay that the strip must report.
    EXPECT_GT(defaultLatency, 0);
}

// Guards against the look-ahead sections of a Channel Strip effect following no session's switches, or
// another session's, while the effect follows its own.
TEST(ChannelStripEffect, ItsLookAheadSectionsFollowTheLiveModeOfTheSwitchesItIsHanded)
{
    // Declared before the strips, which are handed their addresses, so the strips are destroyed
    // first.
    EffectSwitches mine, theirs;
    auto fx = preparedStrip(), other = preparedStrip();
    fx->followSwitches(&mine);
    other->followSwitches(&theirs);
    const int lookingAhead = fx->latencySamples();
    ASSERT_EQ(other->latencySamples(), lookingAhead);

    // Changed after the strip was handed the switches: the latency must follow at once, without a
    // prepare or a block in between.
    mine.liveMode = true;
    const int live = fx->latencySamples();
    EXPECT_LT(live, lookingAhead) << "live mode drops the Expander's and the Limiter's look-ahead";
    EXPECT_EQ(other->latencySamples(), lookingAhead) << "another session's live mode is off";
    for (auto* strip : {fx.get(), other.get()})
    {
        auto out = runStereo(*strip, Signals::impulse(24000, 12000, 0.5f),
                             Signals::impulse(24000, 12000, 0.5f), block);
        EXPECT_EQ(peakPosition(out.left), 12000 + (strip == fx.get() ? live : lookingAhead));
    }
    // The first switches are still in live mode, so the latency can come back only if the strip no
    // longer follows them.
    fx->followSwitches(&theirs);
    EXPECT_EQ(fx->latencySamples(), lookingAhead) << "handed the other session's switches";
}

TEST(ChannelStripEffect, LatencyOfALongerNoiseReductionModeIsReportedAndAlignedWhenSwitchedOff)
{
    // Both runs start with the section on and in the same mode. One then switches it off, and its
    // delay has to stay, or the sound would shift in time as the section is toggled.
    for (float denoiseOn : {1.0f, 0.0f})
    {
        SCOPED_TRACE(denoiseOn);
        auto fx = preparedStrip({{P::denoiseIn, 1}, {P::dnsLatency, 0}, {P::dnsAmount, 0}});
        const int before = fx->latencySamples();
        auto l = Signals::noise(block, 0.01f), r = l;
        fx->run(l.data(), r.data(), nullptr, nullptr, block); // the section takes its mode on its next block
        const int latency = fx->latencySamples();
        EXPECT_GT(latency, before);
        fx->setParam(P::denoiseIn, denoiseOn);
        auto out =
            runStereo(*fx, Signals::impulse(48000, 24000, 0.5f), Signals::impulse(48000, 24000, 0.5f), block);
        EXPECT_EQ(fx->latencySamples(), latency);
        EXPECT_EQ(peakPosition(out.left), 24000 + latency);
    }
}

TEST(ChannelStripEffect, TrimsAndSectionsActInSeriesOnASine)
{
    // Sines at -26 dBFS: below the Compressor's and Limiter's 0 dB, above the Expander's -80 dB.
    struct Case
    {
        const char* what;
        std::initializer_list<Setting> settings;
        double frequency, expectedDb, tolerance;
    };
    // Gains in series add up in dB: 6 + 6 - 3 = 9, and 6 - 3 = 3 once the EQ is out. The high
    // shelf and high bell share frequency and gain, so 12 dB against 0 dB at 16 kHz tells the
    // shapes apart.
    const Case cases[] = {
        {"flat", {}, 800, 0.0, 0.05},
        {"input trim, EQ bell, output trim",
         {{P::trim, 6}, {P::lmfGain, 6}, {P::outTrim, -3}},
         800,
         9.0,
         0.05},
        {"EQ switched off", {{P::trim, 6}, {P::lmfGain, 6}, {P::outTrim, -3}, {P::eqIn, 0}}, 800, 3.0, 0.05},
        {"trims cancel", {{P::trim, -24}, {P::outTrim, 24}}, 800, 0.0, 0.05},
        {"high shelf far above its corner",
         {{P::hfShape, 1}, {P::hfFreq, 2000}, {P::hfGain, 12}},
         16000,
         12.0,
         0.3},
        {"high bell far above its centre", {{P::hfFreq, 2000}, {P::hfGain, 12}}, 16000, 0.0, 1.0},
        {"low shelf far below its corner",
         {{P::lfShape, 1}, {P::lfFreq, 400}, {P::lfGain, -12}},
         40,
         -12.0,
         0.3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fx = preparedStrip(c.settings);
        EXPECT_NEAR(gainDb(*fx, c.frequency, 0.05f), c.expectedDb, c.tolerance);
    }

    auto fx = preparedStrip({{P::outTrim, -6}});
    // Run for its effect on the meter, the gain is not used. An amplitude of 0.1 is -20 dB, and
    // the trim brings it to -26.
    gainDb(*fx, 800.0, 0.1f);
    EXPECT_NEAR(fx->levelValue(), -26.0, 0.1); // measured after the output trim
}

TEST(ChannelStripEffect, CompressorRatioChoicesAndEqPositionMeasured)
{
    // 12 dB more input well above a -40 dB threshold comes out 12 / ratio dB louder.
    for (auto [choice, ratio] : {std::pair{0, 2.0}, {1, 4.0}, {2, 10.0}})
    {
        SCOPED_TRACE(ratio);
        auto quiet = preparedStrip({{P::compThresh, -40}, {P::compRatio, (float) choice}});
        auto loud = preparedStrip({{P::compThresh, -40}, {P::compRatio, (float) choice}});
        // Gain plus input level is the output level. The inputs are -26 and -14 dB, both over the
        // threshold, and the difference cancels a fixed make-up gain. At ratio 4 the 12 dB step
        // comes out as 3 dB.
        const double low = gainDb(*quiet, 1000.0, 0.05f) + Signals::db(0.05);
        const double high = gainDb(*loud, 1000.0, 0.2f) + Signals::db(0.2);
        EXPECT_NEAR(high - low, 12.0 / ratio, 0.3);
    }

    // A 12 dB boost before a 10:1 compressor is mostly taken back; after it, it all stays.
    auto level = [](float position)
    {
        auto fx = preparedStrip({{P::compThresh, -50},
                                 {P::compRatio, 2},
                                 {P::lmfGain, 12},
                                 {P::lmfFreq, 1000},
                                 {P::eqPosition, position}});
        return gainDb(*fx, 1000.0, 0.05f);
    };
    // Before the compressor 1.2 of the 12 dB are left, after it all 12: a difference of 10.8 dB.
    EXPECT_NEAR(level(1) - level(0), 12.0 * 0.9, 0.5);
}

TEST(ChannelStripEffect, FiltersAreOutAtTheirEndsAndButterworthInside)
{
    struct Case
    {
        float hp, lp;
        double frequency, expectedDb;
    };
    // Second-order Butterworth through the bilinear transform: |H|^2 = r^4 / (1 + r^4) for the high-pass
    // and 1 / (1 + r^4) for the low-pass, with r = tan(pi f / rate) / tan(pi fc / rate).
    auto butterworthDb = [](bool highPass, double fc, double f)
    {
        // For a 1000 Hz high-pass at 500 Hz this is 0.0622, which gives 10 log10(0.0622 / 1.0622)
        // = -12.3 dB.
        const double r4 =
            std::pow(std::tan(std::numbers::pi * f / rate) / std::tan(std::numbers::pi * fc / rate), 4.0);
        return 10.0 * std::log10((highPass ? r4 : 1.0) / (1.0 + r4));
    };
    // Settings of 20 and 20000 take the filters out. One running at 20 Hz would cost 0.8 dB at 30
    // Hz, so 0.0 within 0.05 shows that it is out, while 21 Hz already costs 0.9 dB.
    for (const auto c : {Case{20, 20000, 30, 0.0}, Case{21, 20000, 30, butterworthDb(true, 21, 30)},
                         Case{1000, 20000, 500, butterworthDb(true, 1000, 500)}, Case{20, 20000, 15000, 0.0},
                         Case{20, 2000, 4000, butterworthDb(false, 2000, 4000)},
                         Case{20, 19000, 12000, butterworthDb(false, 19000, 12000)}})
    {
        SCOPED_TRACE(testing::Message() << c.hp << " / " << c.lp << " Hz at " << c.frequency);
        auto fx = preparedStrip({{P::hpf, c.hp}, {P::lpf, c.lp}});
        EXPECT_NEAR(gainDb(*fx, c.frequency, 0.1f), c.expectedDb, 0.05);
    }
}

TEST(ChannelStripEffect, InvertAndTrimComeBeforeEverything)
{
    auto fx = preparedStrip({{P::invert, 1}, {P::trim, -24}});
    const int n = 24000;
    const auto in = Signals::sine(440.0, rate, n, 0.5f);
    const auto out = runMonoLeft(*fx, in, block);
    const int lat = fx->latencySamples();
    const float g = std::pow(10.0f, -24.0f / 20.0f);
    double worst = 0.0;
    // The output is -g times the delayed input, so adding g times that input leaves the error
    // alone. Starting at n / 2 skips the settling and keeps i - lat from going negative for
    // latencies up to 12000 samples.
    for (int i = n / 2; i < n; ++i)
        worst = std::max(worst, (double) std::abs(out[(size_t) i] + g * in[(size_t) (i - lat)]));
    EXPECT_LT(worst, 1e-4 * g);
}

TEST(ChannelStripEffect, SideChainIsTakenBeforeOrAfterTheFiltersAsChosen)
{
    // A loud 100 Hz tone that the high-pass removes, under a quiet 3 kHz tone: a gate keyed before the
    // filters opens on the bass; keyed after them it hears only the -30 dB tone and stays shut.
    struct Case
    {
        float filtersToDyn, peak;
        bool open;
    };
    for (const auto c : {Case{0, 1, true}, {0, 0, true}, {1, 1, false}, {1, 0, false}})
    {
        SCOPED_TRACE(testing::Message() << "filters to dyn " << c.filtersToDyn << ", peak " << c.peak);
        // The threshold lies between the tones: 0.3 is -10.5 dB and 0.0316 is -30 dB. The
        // high-pass takes about 40 dB off the 100 Hz tone, which then falls to about -50 dB, under
        // the threshold too.
        auto fx = preparedStrip({{P::expMode, 1},
                                 {P::expThresh, -20},
                                 {P::expRange, 24},
                                 {P::hpf, 1000},
                                 {P::filtersToDyn, c.filtersToDyn},
                                 {P::compPeak, c.peak}});
        const int n = (int) rate;
        auto x = Signals::sine(100.0, rate, n, 0.3f);
        const auto treble = Signals::sine(3000.0, rate, n, 0.0316f);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] += treble[(size_t) i];
        const auto out = runMonoLeft(*fx, x, block);
        // Measured at 3 kHz alone, so the bass does not count. The high-pass costs this tone only
        // about 0.05 dB, and a shut gate shows its whole range of 24 dB.
        const double g = Signals::db(Signals::amplitudeAt(out, 3000.0, rate, n / 2, n / 2) / 0.0316);
        EXPECT_NEAR(g, c.open ? 0.0 : -24.0, 0.5);
        EXPECT_NEAR(fx->expanderGainReduction(), c.open ? 0.0 : -24.0, 0.5);
        // The De-esser never follows the strip's key.
        auto* deEsser = fx->core.published(ChannelStripEffect::deEsserKind);
        EXPECT_EQ(deEsser->getParam(deEsser->keySourceParamIndex()), 0.0f);
    }
}

TEST(ChannelStripEffect, LearnSwitchesNoiseReductionOnLearnsAndTheProfileRoundTrips)
{
    auto fx = preparedStrip({{P::dnsLearn, 1}});
    const auto hiss = Signals::noise(block, 0.05f);
    std::vector<float> l = hiss, r = hiss;
    fx->run(l.data(), r.data(), nullptr, nullptr, block);
    EXPECT_EQ(fx->getParam(P::denoiseIn), 1.0f);
    EXPECT_EQ(fx->getParam(P::dnsLearn), 1.0f);
    int blocks = 0;
    // The strip clears Learn itself when it is done. The limit is 4 * 48000 / 256 = 750 blocks, so
    // learning that never ends fails the check below instead of hanging the test.
    for (; blocks < (int) (4 * rate / block) && fx->getParam(P::dnsLearn) > 0.5f; ++blocks)
    {
        // A new seed for each block, because one block repeated would be a periodic signal and not
        // steady hiss.
        auto nl = Signals::noise(block, 0.05f, 99u + (uint32_t) blocks), nr = nl;
        fx->run(nl.data(), nr.data(), nullptr, nullptr, block);
    }
    EXPECT_EQ(fx->getParam(P::dnsLearn), 0.0f) << "still learning after " << blocks << " blocks";

    // Every value by position and the learned profile make a strip that sounds the same.
    ChannelStripEffect restored;
    // Values and profile go in before prepare, which therefore has to keep a profile that is
    // already there.
    for (int i = 0; i < fx->numParams(); ++i)
        restored.setParam(i, fx->getParam(i));
    ASSERT_GT(fx->extraStateSize(), 0);
    for (int i = 0; i < fx->extraStateSize(); ++i)
        restored.setExtraState(i, fx->getExtraState(i));
    restored.prepare(rate, block);
    // Clears what the learning noise left behind, so both strips start alike. The learned profile
    // must outlive this, or the reduction checked below would be gone.
    fx->reset();
    const int n = 48000;
    const auto input = Signals::noise(n, 0.05f, 7u);
    const auto a = runMonoLeft(*fx, input, block);
    const auto b = runMonoLeft(restored, input, block);
    // Compares loudness over the settled half, not samples. The check after it rules out that both
    // agree by doing nothing.
    EXPECT_NEAR(Signals::db(Signals::rms(a, n / 2, n / 2)), Signals::db(Signals::rms(b, n / 2, n / 2)), 0.5);
    EXPECT_LT(Signals::db(Signals::rms(b, n / 2, n / 2) / Signals::rms(input, n / 2, n / 2)), -3.0);
    EXPECT_LT(fx->denoiseGainReduction(), -1.0f); // the profile acts on the noise it learned
}

TEST(ChannelStripEffect, StoredValuesRoundTripByPosition)
{
    ChannelStripEffect source;
    for (int i = 0; i < source.numParams(); ++i)
    {
        const auto& info = source.paramInfo(i);
        // A point off the middle and the ends makes a value that was not carried over easier to
        // notice. Parameters with a step of 1 take their maximum instead: from 0 to 2 this point
        // would be 0.74, between two choices.
        float v = info.min + 0.37f * (info.max - info.min);
        if (info.step == 1.0f)
            v = info.max;
        source.setParam(i, v);
    }
    // Learn changes parameters while the strip runs, as the test above shows, and the values are
    // compared after the run.
    source.setParam(P::dnsLearn, 0.0f);
    ChannelStripEffect restored;
    for (int i = 0; i < source.numParams(); ++i)
        restored.setParam(i, source.getParam(i));
    source.prepare(rate, block);
    restored.prepare(rate, block);
    const auto input = Signals::noise(12000, 0.3f);
    EXPECT_EQ(runMonoLeft(source, input, block), runMonoLeft(restored, input, block));
    for (int i = 0; i < source.numParams(); ++i)
        EXPECT_EQ(restored.getParam(i), source.getParam(i)) << source.paramInfo(i).name;
}

TEST(ChannelStripEffect, NonFiniteSamplesLeaveNothingStuck)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (float b : bad)
    {
        SCOPED_TRACE(b);
        // These settings bring in sections with memory: filters, an RMS detector, the de-esser and
        // the noise reduction. A NaN kept in a filter's memory would come back in each later
        // sample.
        const std::initializer_list<Setting> settings = {{P::hpf, 80},      {P::lpf, 12000},
                                                         {P::compPeak, 0},  {P::filtersToDyn, 0},
                                                         {P::deEsserIn, 1}, {P::denoiseIn, 1}};
        auto hit = preparedStrip(settings);
        auto clean = preparedStrip(settings);
        const int n = (int) rate;
        auto x = Signals::sine(1000.0, rate, n, 0.1f);
        auto y = x;
        // 100 samples across a block border at 2048, so two blocks in a row receive bad input.
        for (int i = 2000; i < 2100; ++i)
            y[(size_t) i] = b;
        const auto a = runMonoLeft(*hit, y, block);
        const auto c = runMonoLeft(*clean, x, block);
        EXPECT_TRUE(Signals::allFinite(a));
        EXPECT_NEAR(Signals::amplitudeAt(a, 1000.0, rate, n / 2, n / 2),
                    Signals::amplitudeAt(c, 1000.0, rate, n / 2, n / 2), 0.001);
    }
}

TEST(ChannelStripEffect, ProcessingAllocatesNothing)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "this build does not count allocations";
    auto fx = preparedStrip(
        {{P::hpf, 80}, {P::lpf, 12000}, {P::compPeak, 0}, {P::deEsserIn, 1}, {P::denoiseIn, 1}});
    auto l = Signals::noise(8192, 0.3f), r = l;
    fx->process(l.data(), r.data(), 8192); // warm, and longer than one chunk
    // Counting starts here, so what the first pass may set up once is not held against the strip.
    AllocationCounter counter;
    for (int round = 0; round < 8; ++round)
    {
        // The three choices change at different paces, so the eight rounds meet each of their 8
        // combinations once: round 5 sets 1, 0 and 1.
        fx->setParam(P::expMode, (float) (round % 2));
        fx->setParam(P::eqPosition, (float) ((round / 2) % 2));
        fx->setParam(P::filtersToDyn, (float) ((round / 4) % 2));
        fx->setParam(P::compAutoRel, 1.0f);
        fx->process(l.data(), r.data(), 8192);
    }
    EXPECT_EQ(counter.count(), 0);
}
