// The three effects on the drive-effect frame: Distortion, Saturator and Analog Warmer.
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/AnalogWarmer.h"
#include "effects/time-pitch-colour/Distortion.h"
#include "effects/time-pitch-colour/Megaphone.h"
#include "effects/time-pitch-colour/Saturator.h"
#include "support/Signals.h"
#include "support/Spectrum.h"
#include "support/StereoRun.h"

#include <cmath>
#include <functional>

namespace
{
using Maker = std::unique_ptr<InsertEffect> (*)();

std::unique_ptr<InsertEffect> prepared(Maker make, double rate = 48000.0, int block = 128)
{
    auto fx = make();
    fx->prepare(rate, block);
    return fx;
}

struct HarmonicsCase
{
    const char* what;
    Maker make;
    std::vector<std::pair<int, float>> settings;
    double minSecondDb, maxSecondDb, minThirdDb;
};

class DriveEffectsBestQuality : public testing::TestWithParam<bool>
{
};
} // namespace

TEST(DriveEffects, CharactersGiveTheirHarmonics)
{
    // A 1 kHz sine at -12 dBFS at the host rate; harmonics relative to the fundamental. Symmetric curves
    // make odd harmonics, a bias or an asymmetric curve the even ones too.
    const QualitySwitches plain(false);
    const std::vector<HarmonicsCase> cases = {
        {"Distortion Tube", makeDistortion, {}, -200, -60, -30},
        {"Distortion Tube with bias", makeDistortion, {{Distortion::bias, 40}}, -30, 0, -200},
        {"Distortion Hard",
         makeDistortion,
         {{Distortion::mode, Distortion::hard}, {Distortion::drive, 30}},
         -200,
         -60,
         -15},
        {"Distortion Fuzz", makeDistortion, {{Distortion::mode, Distortion::fuzz}}, -30, 0, -200},
        {"Distortion Fold",
         makeDistortion,
         {{Distortion::mode, Distortion::fold}, {Distortion::drive, 24}},
         -200,
         -60,
         -20},
        {"Saturator Tape", makeSaturator, {{Saturator::drive, 18}}, -60, -20, -35},
        {"Saturator Tube",
         makeSaturator,
         {{Saturator::mode, Saturator::tube}, {Saturator::drive, 18}},
         -35,
         0,
         -200},
        {"Saturator Transformer",
         makeSaturator,
         {{Saturator::mode, Saturator::transformer}, {Saturator::drive, 18}},
         -200,
         -60,
         -40},
        {"Analog Warmer saturation",
         makeAnalogWarmer,
         {{AnalogWarmer::saturation, 100}, {AnalogWarmer::drift, 0}},
         -70,
         -20,
         -50},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fx = prepared(c.make);
        fx->followSwitches(&plain);
        for (auto [i, v] : c.settings)
            fx->setParam(i, v);
        const auto out = runMonoLeft(*fx, Signals::sine(1000.0, 48000.0, 48000, 0.25f));
        const SpectrumMeasure::Spectrum s(out, 48000 - SpectrumMeasure::Spectrum::size, 48000.0);
        const double fundamental = s.harmonicDb(1000.0, 1);
        EXPECT_GT(s.harmonicDb(1000.0, 2) - fundamental, c.minSecondDb);
        EXPECT_LT(s.harmonicDb(1000.0, 2) - fundamental, c.maxSecondDb);
        EXPECT_GT(s.harmonicDb(1000.0, 3) - fundamental, c.minThirdDb);
    }
}

TEST(DriveEffects, BestQualityOversamplingAliasesLessThanThePlainPath)
{
    // 7 kHz clipped hard: harmonics above 24 kHz fold between the harmonics at 48 kHz. The plain path is
    // already anti-aliased by the antiderivative; the doubled rate takes the folded products further down.
    auto strayOf = [](bool bestQuality)
    {
        const QualitySwitches quality(bestQuality);
        auto fx = prepared(makeDistortion);
        fx->followSwitches(&quality);
        fx->setParam(Distortion::mode, Distortion::hard);
        fx->setParam(Distortion::drive, 24.0f);
        fx->setParam(Distortion::tone, 100.0f);
        const auto out = runMonoLeft(*fx, Signals::sine(7000.0, 48000.0, 48000, 0.25f));
        const SpectrumMeasure::Spectrum s(out, 48000 - SpectrumMeasure::Spectrum::size, 48000.0);
        return s.strayDb(7000.0, 100.0, 20000.0) - s.harmonicDb(7000.0, 1);
    };
    const double plain = strayOf(false), oversampled = strayOf(true);
    EXPECT_GT(plain, -70.0) << "the plain path still folds audibly";
    EXPECT_LT(oversampled, plain - 10.0);
}

TEST_P(DriveEffectsBestQuality, MixZeroReturnsTheInputLateByTheReportedLatency)
{
    const bool bestQuality = GetParam();
    const QualitySwitches quality(bestQuality);
    for (Maker make : {makeDistortion, makeSaturator})
    {
        auto fx = prepared(make);
        fx->followSwitches(&quality);
        fx->setParam(make == makeDistortion ? (int) Distortion::mix : (int) Saturator::mix, 0.0f);
        const int latency = fx->latencySamples();
        EXPECT_EQ(latency > 0, bestQuality);
        const auto in = Signals::sine(500.0, 48000.0, 9600, 0.5f);
        const auto out = runMonoLeft(*fx, in);
        for (int i = 4800; i < 9600; i += 37)
            ASSERT_NEAR(out[(size_t) i], in[(size_t) (i - latency)], bestQuality ? 0.01f : 0.0f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, DriveEffectsBestQuality, testing::Bool());

TEST(Distortion, CrushHoldsForDownSamplesAtEitherRate)
{
    // Down 4 holds each value for 4 host samples; at the doubled rate the hold doubles, so the sample-
    // and-hold image (12 kHz less the 1 kHz tone) is as strong with oversampling as without.
    auto imageDb = [](bool bestQuality)
    {
        const QualitySwitches quality(bestQuality);
        auto fx = prepared(makeDistortion);
        fx->followSwitches(&quality);
        fx->setParam(Distortion::mode, Distortion::crush);
        fx->setParam(Distortion::bits, 16.0f);
        fx->setParam(Distortion::tone, 100.0f);
        const auto out = runMonoLeft(*fx, Signals::sine(1000.0, 48000.0, 48000, 0.25f));
        const SpectrumMeasure::Spectrum s(out, 48000 - SpectrumMeasure::Spectrum::size, 48000.0);
        return s.dbAt(11000.0) - s.dbAt(1000.0);
    };
    const double plain = imageDb(false), oversampled = imageDb(true);
    EXPECT_GT(plain, -30.0);
    EXPECT_NEAR(oversampled, plain, 3.0);
}

TEST(Distortion, AShorterHoldTakesEffectAtOnce)
{
    // The hold counter stays below the hold length, so it cannot grow without bound, and a hold cut from
    // 32 to 2 starts a new value within two samples.
    const QualitySwitches plain(false);
    auto fx = prepared(makeDistortion, 48000.0, 64);
    fx->followSwitches(&plain);
    fx->setParam(Distortion::mode, Distortion::crush);
    fx->setParam(Distortion::down, 32.0f);
    fx->setParam(Distortion::tone, 100.0f);
    fx->setParam(Distortion::output, 0.0f);
    std::vector<float> ramp(64);
    for (int i = 0; i < 64; ++i)
        ramp[(size_t) i] = 0.01f * i;
    auto l = ramp, r = ramp;
    fx->run(l.data(), r.data(), nullptr, nullptr, 40); // 40 samples: 8 into the second hold
    fx->setParam(Distortion::down, 2.0f);
    fx->run(l.data() + 40, r.data() + 40, nullptr, nullptr, 24);
    // Within a hold the DC blocker and tone low-pass only decay; a new held value is a step up.
    EXPECT_GT(l[41] - l[40], 0.002f);
}

TEST(DriveEffects, SaturatorAndMegaphoneStartFromTheStateSilenceSettlesThemTo)
{
    // After a reset the first real block sounds as if a quarter second of silence had run through the
    // effect first: compare with an effect fed exactly that silence. Their biased saturators would
    // otherwise thump as they start up.
    struct Case
    {
        const char* what;
        Maker make;
        int param;
        float value;
    };
    for (const Case c : {Case{"Saturator Tape", makeSaturator, Saturator::mode, 0},
                         Case{"Saturator Tube", makeSaturator, Saturator::mode, 1},
                         Case{"Saturator Transformer", makeSaturator, Saturator::mode, 2},
                         Case{"Megaphone", makeMegaphone, Megaphone::drive, 55},
                         Case{"Megaphone full drive", makeMegaphone, Megaphone::drive, 100}})
        for (bool bestQuality : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.what << ", best quality " << bestQuality);
            const QualitySwitches quality(bestQuality);
            auto settled = prepared(c.make);
            settled->followSwitches(&quality);
            auto prerolled = prepared(c.make);
            prerolled->followSwitches(&quality);
            for (auto* fx : {settled.get(), prerolled.get()})
                fx->setParam(c.param, c.value);
            runMonoLeft(*prerolled, std::vector<float>(12000, 0.0f));

            EXPECT_LT(Signals::peak(runMonoLeft(*settled, std::vector<float>(256, 0.0f)), 0, 256), 1.0e-7f);
            const auto tone = Signals::sine(440.0, 48000.0, 4800, 0.5f);
            const auto a = runMonoLeft(*settled, tone), b = runMonoLeft(*prerolled, tone);
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_NEAR(a[i], b[i], 1.0e-5f) << i;
        }
}

TEST(Saturator, AutoGainKeepsTheSmallSignalLevelAcrossDrive)
{
    // 0.3 / tanh(0.3 g) is the inverse of the curve's gain at the -10 dBFS-ish operating level; at small
    // signals the compensated level stays within a few dB whatever the drive.
    const QualitySwitches plain(false);
    for (float drive : {0.0f, 12.0f, 24.0f})
    {
        SCOPED_TRACE(drive);
        auto fx = prepared(makeSaturator);
        fx->followSwitches(&plain);
        fx->setParam(Saturator::mode, Saturator::transformer);
        fx->setParam(Saturator::soften, 0.0f);
        fx->setParam(Saturator::drive, drive);
        const double g = std::pow(10.0, drive / 20.0);
        // Transformer, 1 kHz: mostly the high part, slope 0.8 g, compensated by 0.3 / tanh(0.3 g).
        EXPECT_NEAR(toneGainDb(*fx, 1000.0, 48000.0, 0.001f), Signals::db(0.8 * g * 0.3 / std::tanh(0.3 * g)),
                    0.6);
    }
}

TEST(AnalogWarmer, NeutralSettingsLeaveOnlyTheDcBlockerAndTheTopLowPass)
{
    const QualitySwitches plain(false);
    auto neutral = [&plain]
    {
        auto fx = prepared(makeAnalogWarmer);
        fx->followSwitches(&plain);
        for (int i : {AnalogWarmer::warmth, AnalogWarmer::saturation, AnalogWarmer::tone,
                      AnalogWarmer::soften, AnalogWarmer::drift})
            fx->setParam(i, 0.0f);
        return fx;
    };
    EXPECT_NEAR(toneGainDb(*neutral(), 1000.0, 48000.0, 0.5f), 0.0, 0.02);
    EXPECT_LT(dcGainDb(*neutral(), 48000.0, 0.5f), -60.0);

    // Saturation at or below 0.1 % leaves the tanh stage out altogether.
    auto a = neutral(), b = neutral();
    b->setParam(AnalogWarmer::saturation, 0.1f);
    const auto x = Signals::sine(300.0, 48000.0, 4800, 0.9f);
    EXPECT_EQ(runMonoLeft(*a, x), runMonoLeft(*b, x));
}

TEST(AnalogWarmer, WarmthAndToneShelveTheEnds)
{
    const QualitySwitches plain(false);
    auto gainWith = [&plain](int param, float value, double f)
    {
        auto fx = prepared(makeAnalogWarmer);
        fx->followSwitches(&plain);
        for (int i :
             {AnalogWarmer::warmth, AnalogWarmer::saturation, AnalogWarmer::tone, AnalogWarmer::drift})
            fx->setParam(i, 0.0f);
        fx->setParam(param, value);
        return toneGainDb(*fx, f, 48000.0, 0.01f);
    };
    // Tone is a 7 kHz shelf of +-4 dB: most of it at 16 kHz, nothing at 300 Hz.
    const double top = gainWith(AnalogWarmer::tone, 100, 16000) - gainWith(AnalogWarmer::tone, 0, 16000);
    EXPECT_GT(top, 3.0);
    EXPECT_LT(top, 4.0);
    EXPECT_NEAR(gainWith(AnalogWarmer::tone, -100, 16000) - gainWith(AnalogWarmer::tone, 0, 16000), -top,
                0.2);
    EXPECT_NEAR(gainWith(AnalogWarmer::tone, 100, 300) - gainWith(AnalogWarmer::tone, 0, 300), 0.0, 0.1);
    // Warmth is a 120 Hz shelf of up to +5 dB.
    const double low = gainWith(AnalogWarmer::warmth, 100, 60) - gainWith(AnalogWarmer::warmth, 0, 60);
    EXPECT_GT(low, 2.5);
    EXPECT_LT(low, 5.0);
    EXPECT_NEAR(gainWith(AnalogWarmer::warmth, 100, 5000) - gainWith(AnalogWarmer::warmth, 0, 5000), 0.0,
                0.1);
}

TEST(AnalogWarmer, DriftMovesEachSideByAtMostAboutATenthOfADecibelAndDifferently)
{
    const QualitySwitches plain(false);
    auto fx = prepared(makeAnalogWarmer, 48000.0, 512);
    fx->followSwitches(&plain);
    fx->setParam(AnalogWarmer::drift, 100.0f);
    const int n = 48000 * 20; // one drift cycle at 0.05 Hz
    const auto tone = Signals::sine(1000.0, 48000.0, n, 0.1f);
    const auto out = runStereo(*fx, tone, tone, 512);
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9}, maxDiff = 0.0;
    for (int start = 48000; start + 4800 <= n; start += 4800)
    {
        const double l = Signals::db(Signals::amplitudeAt(out.left, 1000.0, 48000.0, start, 4800));
        const double r = Signals::db(Signals::amplitudeAt(out.right, 1000.0, 48000.0, start, 4800));
        lo[0] = std::min(lo[0], l), hi[0] = std::max(hi[0], l);
        lo[1] = std::min(lo[1], r), hi[1] = std::max(hi[1], r);
        maxDiff = std::max(maxDiff, std::abs(l - r));
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_LT(hi[ch] - lo[ch], 0.32);
        EXPECT_GT(hi[ch] - lo[ch], 0.1);
    }
    EXPECT_GT(maxDiff, 0.03) << "the sides drift apart";
}

TEST(DriveEffects, CapFiltersBelowHalfALowRateAndStayFinite)
{
    for (bool bestQuality : {false, true})
        for (Maker make : {makeDistortion, makeSaturator, makeAnalogWarmer, makeMegaphone})
        {
            const QualitySwitches quality(bestQuality);
            auto fx = prepared(make, 16000.0);
            fx->followSwitches(&quality);
            fx->setParam(0, 1.0f);
            const auto out = runMonoLeft(*fx, Signals::noise(16000, 0.9f));
            ASSERT_TRUE(Signals::allFinite(out));
            EXPECT_LT(Signals::peak(out, 0, 16000), 4.0f);
        }
}
