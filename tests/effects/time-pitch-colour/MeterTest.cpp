/*
 * Feeds tones, noise, silence and a click to the single meter and compares its published readings
 * with values worked out from the signal. Tests take a freshly prepared meter, so that no history
 * leaks between cases, feed it in blocks and then load its atomics, some of them after every
 * block. Loudness windows need time to fill, so a reading counts only once enough material has
 * passed; before that, or after a reset, it stands at the floor of -100.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/Meter.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "support/LoudnessSignals.h"
#include "support/Signals.h"

#include <algorithm>

namespace
{
std::unique_ptr<Meter> preparedMeter(double rate)
{
    auto fx = std::make_unique<Meter>();
    fx->prepare(rate, 512);
    return fx;
}

class MeterAtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P(MeterAtRate, MomentaryShortTermIntegratedAndRangeOfTheConformanceTones)
{
    const double rate = GetParam();
    for (const auto& c : LoudnessSignals::integratedCases())
    {
        SCOPED_TRACE(c.name);
        auto fx = preparedMeter(rate);
        // Blocks of 333 samples do not divide 100 ms at any of the tested rates (4410, 4800 or
        // 9600 samples), so measuring steps end in the middle of a block and must still come out
        // right.
        LoudnessSignals::feed(*fx, LoudnessSignals::tones(c.segments, rate), 333);
        EXPECT_NEAR(fx->integratedLufs.load(), c.integrated, 0.1f);
        // A steadyAtEnd of 0 marks a case without a level to compare at the end; only its
        // integrated value is checked.
        if (c.steadyAtEnd != 0)
        {
            EXPECT_NEAR(fx->momentaryLufs.load(), c.steadyAtEnd, 0.1f);
            EXPECT_NEAR(fx->shortTermLufs.load(), c.steadyAtEnd, 0.1f);
        }
    }
    for (const auto& c : LoudnessSignals::rangeCases())
    {
        SCOPED_TRACE(c.range);
        auto fx = preparedMeter(rate);
        LoudnessSignals::feed(*fx, LoudnessSignals::tones(c.segments, rate), 512);
        EXPECT_NEAR(fx->loudnessRange.load(), c.range, 1.0f);
    }
}

TEST_P(MeterAtRate, MomentaryAndShortTermStayConstantForTheAlternatingTones)
{
    // 0.18 s at -20 dBFS and 0.22 s at -30 dBFS read -23 LUFS in every 400 ms window; 1.34 s and 1.66 s
    // the same in every 3 s window.
    const double rate = GetParam();
    // One period is as long as the window under test, so the window holds the same share of loud
    // and quiet wherever it starts. For 400 ms the mean power is 0.45 * 0.01 + 0.55 * 0.001 =
    // 0.00505, which is -22.97 dB.
    struct Case
    {
        std::vector<LoudnessSignals::Segment> period;
        int times;
        // Seconds to skip before readings count. It must exceed the window, 0.4 s or 3 s, or a
        // partly filled window would spoil the extremes.
        double settledAfter;
        bool momentary;
    };
    for (const Case& c :
         {Case{{{-20, 0.18}, {-30, 0.22}}, 25, 1.0, true}, Case{{{-20, 1.34}, {-30, 1.66}}, 5, 3.1, false}})
    {
        SCOPED_TRACE(c.momentary ? "momentary" : "short-term");
        auto fx = preparedMeter(rate);
        auto once = LoudnessSignals::tones(c.period, rate);
        std::vector<float> signal;
        for (int i = 0; i < c.times; ++i)
            signal.insert(signal.end(), once.begin(), once.end());
        // Both start far outside the expected range, so the first counted reading replaces them,
        // and the checks fail if no reading was ever counted.
        float lowest = 100.0f, highest = -100.0f;
        LoudnessSignals::feed(*fx, signal, 480,
                              [&](long done)
                              {
                                  if (done > (long) (c.settledAfter * rate))
                                  {
                                      const float v =
                                          c.momentary ? fx->momentaryLufs.load() : fx->shortTermLufs.load();
                                      lowest = std::min(lowest, v);
                                      highest = std::max(highest, v);
                                  }
                              });
        EXPECT_NEAR(lowest, -23.0f, 0.1f);
        EXPECT_NEAR(highest, -23.0f, 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, MeterAtRate, testing::Values(44100.0, 48000.0, 96000.0));

TEST(Meter, AgreesWithTheMeterSuiteOnProgramme)
{
    auto meter = preparedMeter(48000.0);
    MeterSuite suite;
    suite.prepare(48000.0, 512);
    // The last level lasts 3 s, just the short-term window, while the integrated value has to
    // weigh all three levels. Noise on the right keeps the two sides different.
    auto left = LoudnessSignals::tones({{-18, 4}, {-28, 3}, {-14, 3}}, 48000.0);
    auto right = Signals::noise((int) left.size(), 0.1f);
    LoudnessSignals::feed(*meter, left, right);
    LoudnessSignals::feed(suite, left, right);
    EXPECT_NEAR(meter->shortTermLufs.load(), suite.shortTermLufs.load(), 0.01f);
    EXPECT_NEAR(meter->integratedLufs.load(), suite.integratedLufs.load(), 0.1f);
}

TEST(Meter, LevelsPeaksAndCorrelationOfASine)
{
    auto fx = preparedMeter(48000.0);
    const auto tone = LoudnessSignals::tones({{-18, 3}}, 48000.0);
    LoudnessSignals::feed(*fx, tone);
    EXPECT_NEAR(fx->momentaryLufs.load(), -18.0f, 0.1f);
    // A sine's RMS lies 3.01 dB below its peak: -18 becomes -21.01.
    EXPECT_NEAR(fx->rmsLeftDb.load(), -21.0f, 0.05f);
    EXPECT_NEAR(fx->correlation.load(), 1.0f, 1e-3f);
    // The hold is linear: -18 dB is 10^(-18/20) = 10^-0.9, about 0.126. The exchange takes the
    // peak and clears it, and as no audio runs in between, the next load finds 0.
    EXPECT_NEAR(fx->peakHoldLeft.exchange(0.0f), std::pow(10.0f, -0.9f), 1e-3f);
    EXPECT_EQ(fx->peakHoldLeft.load(), 0.0f);

    std::vector<float> inverted(tone.size()), silent(tone.size(), 0.0f);
    std::transform(tone.begin(), tone.end(), inverted.begin(), [](float v) { return -v; });
    auto opposite = preparedMeter(48000.0);
    LoudnessSignals::feed(*opposite, tone, inverted);
    EXPECT_NEAR(opposite->correlation.load(), -1.0f, 1e-3f);
    auto oneSided = preparedMeter(48000.0);
    LoudnessSignals::feed(*oneSided, tone, silent);
    // A silent side has no power to normalise by, so the reading must be exactly 0 and not the
    // result of 0/0.
    EXPECT_EQ(oneSided->correlation.load(), 0.0f);
}

TEST(Meter, FirstBlocksSilenceAndASingleFullScaleSample)
{
    auto fx = preparedMeter(48000.0);
    std::vector<float> momentary;
    // 4800 samples are 100 ms, so momentary[2] is read after 300 ms and momentary[3] after 400 ms,
    // when the first window is full.
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-20, 0.5}}, 48000.0), 4800,
                          [&](long) { momentary.push_back(fx->momentaryLufs.load()); });
    EXPECT_EQ(momentary[2], -100.0f); // the first 400 ms keep the reset value
    EXPECT_NEAR(momentary[3], -20.0f, 0.1f);

    auto quiet = preparedMeter(48000.0);
    auto click = std::vector<float>(48000 * 4, 0.0f);
    click[1000] = 1.0f;
    LoudnessSignals::feed(*quiet, std::vector<float>(click.size(), 0.0f));
    EXPECT_EQ(quiet->momentaryLufs.load(), -100.0f);
    EXPECT_EQ(quiet->integratedLufs.load(), -100.0f);
    EXPECT_EQ(quiet->loudnessRange.load(), 0.0f);
    EXPECT_EQ(quiet->maxTruePeakDb.load(), -100.0f);
    // The same meter goes on from silence to the click, so the peaks have to rise from their
    // floor. A linear 1.0 is 0 dB.
    LoudnessSignals::feed(*quiet, click, std::vector<float>(click.size(), 0.0f));
    EXPECT_EQ(quiet->peakHoldLeft.load(), 1.0f);
    EXPECT_NEAR(quiet->maxTruePeakDb.load(), 0.0f, 1e-4f);
}

TEST(Meter, ResetClearsTheReadingsAndTheyRebuildFromNewMaterial)
{
    auto fx = preparedMeter(48000.0);
    // The last second already has the level that follows the reset. Windows reaching back across
    // the reset then hold -30 alone; any of the -14 part in them would push the new momentary
    // maximum above -30.
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-14, 5}, {-30, 1}}, 48000.0));
    fx->setParam(Meter::resetReadingsParam, 1.0f);
    // The reset is taken while audio runs, and the parameter then reads 0 again. These 50 ms are
    // too short to give a new loudness value, so the floor is still visible below.
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-30, 0.05}}, 48000.0), 480);
    EXPECT_EQ(fx->getParam(Meter::resetReadingsParam), 0.0f);
    EXPECT_EQ(fx->integratedLufs.load(), -100.0f);
    EXPECT_EQ(fx->maxMomentaryLufs.load(), -100.0f);
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-30, 2}}, 48000.0));
    EXPECT_NEAR(fx->integratedLufs.load(), -30.0f, 0.1f);
    EXPECT_NEAR(fx->maxMomentaryLufs.load(), -30.0f, 0.1f);
}

TEST(Meter, LeavesTheAudioUntouchedAndFillsTheScope)
{
    auto fx = preparedMeter(48000.0);
    const auto l0 = Signals::noise(10000, 0.5f, 3u), r0 = Signals::noise(10000, 0.5f, 4u);
    auto l = l0, r = r0;
    // Called directly, so that the comparison sees the very buffers the meter was given, in one
    // block far longer than the 512 passed to prepare.
    fx->run(l.data(), r.data(), nullptr, nullptr, 10000);
    EXPECT_EQ(l, l0);
    EXPECT_EQ(r, r0);
    EXPECT_EQ(fx->scopeCount.load(), 10000u);
    // The scope is a ring of 8192 samples while scopeCount runs on without wrapping: the last of
    // 10000 samples lies at 9999 & 8191 = 1807, so this also covers the wrap.
    EXPECT_EQ(fx->scopeLeft[(10000 - 1) & 8191], l0.back());
    EXPECT_EQ(fx->scopeRight[(10000 - 1) & 8191], r0.back());

    Meter unprepared;
    auto u = l0;
    // Without prepare, run must leave the scope alone, which the count of 0 shows.
    unprepared.run(u.data(), u.data(), nullptr, nullptr, 100);
    EXPECT_EQ(unprepared.scopeCount.load(), 0u);
}
