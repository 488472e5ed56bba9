#include <gtest/gtest.h>

#include "effects/time-pitch-colour/MultiDrive.h"
#include "support/Signals.h"
#include "support/Spectrum.h"
#include "support/StereoRun.h"

#include <cmath>
#include <numbers>

namespace
{
using P = MultiDrive::BandParam;

std::unique_ptr<InsertEffect> prepared(double rate, int block = 128)
{
    auto fx = makeMultiDrive();
    fx->prepare(rate, block);
    return fx;
}

void setAllBands(InsertEffect& fx, P p, float value)
{
    for (int b = 0; b < MultiDrive::numBands; ++b)
        fx.setParam(MultiDrive::bandParam(b, p), value);
}

double gainDbAt(InsertEffect& fx, double frequency, double rate, float amplitude)
{
    return toneGainDb(fx, frequency, rate, amplitude);
}

class MultiDriveAtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P(MultiDriveAtRate, NearlyLinearStylesSumTheFourBandsFlat)
{
    // With Soft Clip (unit slope at 0) on a quiet signal the bands are plain band filters: their sum is
    // the crossover's all-pass, flat in magnitude through the crossover points.
    const double rate = GetParam();
    for (double f : {40.0, 150.0, 400.0, 900.0, 2000.0, 5000.0, 9000.0, 15000.0})
    {
        SCOPED_TRACE(f);
        auto fx = prepared(rate);
        setAllBands(*fx, P::style, MultiDrive::softClip);
        fx->setParam(MultiDrive::autoGain, 0.0f);
        EXPECT_NEAR(gainDbAt(*fx, f, rate, 0.01f), 0.0, 0.1);
    }
}

TEST_P(MultiDriveAtRate, DefaultsKeepAMinus12DbfsSineAtItsLevelInEveryBand)
{
    // Auto Gain measures each style's curve; the bands' memory (tube bias envelope, tape and transformer
    // filters) moves the result a little from the curve alone.
    const double rate = GetParam();
    for (double f : {60.0, 400.0, 2000.0, 10000.0})
    {
        SCOPED_TRACE(f);
        auto fx = prepared(rate);
        EXPECT_NEAR(gainDbAt(*fx, f, rate, 0.25f), 0.0, 1.0);
    }
}

TEST_P(MultiDriveAtRate, DryPathIsTheCrossoverSumLateByTheReportedLatencyAndTheWetPathMatchesIt)
{
    const double rate = GetParam();
    const int n = 16384;
    std::vector<float> in((size_t) n);
    for (int i = 0; i < n; ++i)
        in[(size_t) i] = (float) (0.01 * (std::sin(2 * std::numbers::pi * 300.0 * i / rate) +
                                          std::sin(2 * std::numbers::pi * 1700.0 * i / rate + 1.0)));

    // The crossover alone, summed: what the dry path must carry, before the oversampler's delay.
    MultiDrive::Crossover xo;
    xo.design(150.0f, 900.0f, 5000.0f, rate);
    std::vector<float> sum((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        float bands[4];
        xo.split(in[(size_t) i], bands);
        sum[(size_t) i] = bands[0] + bands[1] + bands[2] + bands[3];
    }

    auto dry = prepared(rate);
    dry->setParam(MultiDrive::mix, 0.0f);
    const auto dryOut = runMonoLeft(*dry, in);
    auto errorAtLag = [&](int lag)
    {
        double e = 0.0;
        for (int i = n / 2; i < n; ++i)
            e += std::pow(dryOut[(size_t) i] - sum[(size_t) (i - lag)], 2.0);
        return e;
    };
    int bestLag = 0;
    for (int lag = 0; lag < 40; ++lag)
        if (errorAtLag(lag) < errorAtLag(bestLag))
            bestLag = lag;
    ASSERT_GT(dry->latencySamples(), 0);
    EXPECT_NEAR(bestLag, dry->latencySamples(), 1);

    // Linear styles: the wet sum follows the dry sum; only the bands' 4 Hz DC blockers part them.
    auto wet = prepared(rate);
    setAllBands(*wet, P::style, MultiDrive::softClip);
    wet->setParam(MultiDrive::autoGain, 0.0f);
    const auto wetOut = runMonoLeft(*wet, in);
    double diff = 0.0;
    for (int i = n / 2; i < n; ++i)
        diff += std::pow(wetOut[(size_t) i] - dryOut[(size_t) i], 2.0);
    EXPECT_LT(Signals::db(std::sqrt(diff / (n / 2)) / Signals::rms(dryOut, n / 2, n / 2)), -30.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, MultiDriveAtRate, testing::ValuesIn(effectTestRates));

TEST(MultiDrive, MuteSoloAndMixDecideWhichBandsAreHeard)
{
    constexpr double rate = 48000.0;
    constexpr int mid = 2;
    struct Case
    {
        const char* what;
        int muteBand, soloA, soloB;
        float mixPercent;
        double expectedMidDb;
    };
    // A 2 kHz sine lies in the Mid band (900 Hz .. 5 kHz).
    for (const Case c :
         {Case{"nothing", -1, -1, -1, 100, 0.0}, Case{"Mid muted", mid, -1, -1, 100, -60.0},
          Case{"Mid muted at half mix", mid, -1, -1, 50, -6.02},
          Case{"Low and High soloed", -1, 0, 3, 100, -60.0}, Case{"Mid and High soloed", -1, 2, 3, 100, 0.0}})
    {
        SCOPED_TRACE(c.what);
        auto fx = prepared(rate);
        setAllBands(*fx, P::style, MultiDrive::softClip);
        fx->setParam(MultiDrive::autoGain, 0.0f);
        fx->setParam(MultiDrive::mix, c.mixPercent);
        if (c.muteBand >= 0)
            fx->setParam(MultiDrive::bandParam(c.muteBand, P::mute), 1.0f);
        for (int b : {c.soloA, c.soloB})
            if (b >= 0)
                fx->setParam(MultiDrive::bandParam(b, P::solo), 1.0f);
        const double got = gainDbAt(*fx, 2000.0, rate, 0.01f);
        // The neighbours' fourth-order slopes still carry the tone at about -25 dB.
        if (c.expectedMidDb <= -60.0)
            EXPECT_LT(got, -20.0);
        else
            EXPECT_NEAR(got, c.expectedMidDb, 0.6);
    }
}

TEST(MultiDrive, StylesGiveTheirHarmonics)
{
    // A 2 kHz sine in the Mid band at 18 dB drive without Auto Gain, every band of the same style;
    // harmonics relative to the fundamental, read from the spectrum. Symmetric curves make odd
    // harmonics only, biased and rectifying ones the even harmonics too.
    constexpr double rate = 48000.0;
    struct Case
    {
        MultiDrive::Style style;
        double minThirdDb, minSecondDb, maxSecondDb;
    };
    for (const Case c :
         {Case{MultiDrive::hardClip, -25, -200, -60}, Case{MultiDrive::softClip, -40, -200, -60},
          Case{MultiDrive::foldback, -30, -200, -60}, Case{MultiDrive::rectify, -200, -15, 0},
          Case{MultiDrive::warmTube, -200, -35, 0}, Case{MultiDrive::fuzz, -200, -30, 0}})
    {
        SCOPED_TRACE(c.style);
        auto fx = prepared(rate);
        setAllBands(*fx, P::style, c.style);
        fx->setParam(MultiDrive::bandParam(2, P::drive), 18.0f);
        fx->setParam(MultiDrive::autoGain, 0.0f);
        const auto out = runMonoLeft(*fx, Signals::sine(2000.0, rate, 48000, 0.25f));
        const SpectrumMeasure::Spectrum s(out, 48000 - SpectrumMeasure::Spectrum::size, rate);
        const double fundamental = s.harmonicDb(2000.0, 1);
        EXPECT_GT(s.harmonicDb(2000.0, 3) - fundamental, c.minThirdDb);
        EXPECT_GT(s.harmonicDb(2000.0, 2) - fundamental, c.minSecondDb);
        EXPECT_LT(s.harmonicDb(2000.0, 2) - fundamental, c.maxSecondDb);
    }
}

TEST(MultiDrive, OversampledHardClipAliasesFarLessThanClippingAtTheBaseRate)
{
    // 7 kHz clipped hard: its harmonics above 24 kHz fold back between the harmonics when the curve runs
    // at 48 kHz. The band's four-times path keeps those folded products far down.
    constexpr double rate = 48000.0;
    const auto in = Signals::sine(7000.0, rate, 48000, 0.25f);
    auto fx = prepared(rate);
    fx->setParam(MultiDrive::bandParam(3, P::style), MultiDrive::hardClip);
    fx->setParam(MultiDrive::bandParam(3, P::drive), 24.0f);
    fx->setParam(MultiDrive::autoGain, 0.0f);
    const auto out = runMonoLeft(*fx, in);

    std::vector<float> plain(in.size());
    const float g = std::pow(10.0f, 24.0f / 20.0f);
    for (size_t i = 0; i < in.size(); ++i)
        plain[i] = driveCurve(MultiDrive::hardClip, in[i] * g);

    const int start = 48000 - SpectrumMeasure::Spectrum::size;
    const SpectrumMeasure::Spectrum ours(out, start, rate), base(plain, start, rate);
    const double oursStray = ours.strayDb(7000.0, 100.0, 20000.0) - ours.harmonicDb(7000.0, 1);
    const double baseStray = base.strayDb(7000.0, 100.0, 20000.0) - base.harmonicDb(7000.0, 1);
    EXPECT_GT(baseStray, -40.0) << "the plain curve folds strongly";
    EXPECT_LT(oursStray, baseStray - 30.0);
}

TEST(MultiDrive, CrossoversAreCappedBelowHalfTheRateAndStayStable)
{
    // At 16 kHz a Mid / High of 14000 acts as 7200 Hz; every setting at its top keeps the output finite
    // and passes a tone below the cap at its level.
    constexpr double rate = 16000.0;
    auto fx = prepared(rate);
    fx->setParam(MultiDrive::lowLoMid, 600.0f);
    fx->setParam(MultiDrive::loMidMid, 3000.0f);
    fx->setParam(MultiDrive::midHigh, 14000.0f);
    setAllBands(*fx, P::style, MultiDrive::softClip);
    fx->setParam(MultiDrive::autoGain, 0.0f);
    const auto out = runMonoLeft(*fx, Signals::noise(32000, 0.5f));
    EXPECT_TRUE(Signals::allFinite(out));
    EXPECT_LT(Signals::peak(out, 0, 32000), 2.0f);
    EXPECT_NEAR(gainDbAt(*fx, 6000.0, rate, 0.01f), 0.0, 0.2);
}

TEST(MultiDrive, LongBlocksAreCutIntoPiecesWithTheSameResult)
{
    const auto in = Signals::sine(220.0, 48000.0, 6000, 0.5f);
    auto inPieces = prepared(48000.0, 128);
    auto inSmallBlocks = prepared(48000.0, 128);
    for (auto* fx : {inPieces.get(), inSmallBlocks.get()})
        fx->setParam(MultiDrive::bandParam(1, P::drive), 18.0f);
    // Equal but for rounding: a ramp restarting at a piece boundary would show as a step far above it.
    const auto a = runMonoLeft(*inPieces, in, 3000), b = runMonoLeft(*inSmallBlocks, in, 128);
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1.0e-6) << i;
}

TEST(MultiDrive, LeavesAudioAloneBeforePrepare)
{
    auto fx = makeMultiDrive();
    auto left = Signals::sine(440.0, 48000.0, 256), right = left;
    const auto before = left;
    fx->process(left.data(), right.data(), 256);
    EXPECT_EQ(left, before);
    EXPECT_EQ(fx->latencySamples(), 0);
}

TEST(MultiDrive, AutoGainRestoresTheReferenceSineAndStaysWithinItsRange)
{
    // The factor times the curve's RMS on the -12 dBFS reference equals the reference's own RMS.
    for (int style = 0; style < MultiDrive::numStyles; ++style)
        for (float driveDb : {0.0f, 12.0f, 36.0f})
        {
            SCOPED_TRACE(testing::Message() << "style " << style << " drive " << driveDb);
            const float a = autoGainFor(style, driveDb);
            if (style == MultiDrive::bitCrush)
            {
                EXPECT_EQ(a, 1.0f);
                continue;
            }
            EXPECT_GE(a, 0.01f);
            EXPECT_LE(a, 8.0f);
            const float g = std::pow(10.0f, driveDb / 20.0f);
            double in = 0, out = 0, mean = 0;
            std::vector<double> y;
            for (int i = 0; i < 4800; ++i)
            {
                const double x = 0.25 * std::sin(2 * std::numbers::pi * i / 4800.0);
                in += x * x;
                y.push_back(driveCurve(style, (float) x * g) * a);
                mean += y.back();
            }
            mean /= 4800;
            for (double v : y)
                out += (v - mean) * (v - mean);
            if (a > 0.0101f && a < 7.99f)
                EXPECT_NEAR(Signals::db(std::sqrt(out / in)), 0.0, 0.1);
        }
}

TEST(MultiDrive, TheRunCurvesStayWithinTheirStatedErrorOfTheLibrarysOnEveryScale)
{
    // Densely from far below the tube knee to where both curves have reached their ends, both signs,
    // the shortest runs (one to three samples) included.
    std::vector<float> x;
    for (double v = 1.0e-6; v < 200.0; v *= 1.0007)
    {
        x.push_back((float) v);
        x.push_back((float) -v);
    }
    x.push_back(0.0f);
    std::vector<float> tanhs(x.size()), atans(x.size());
    MultiDrive::tanhOf(x.data(), tanhs.data(), (int) x.size());
    MultiDrive::atanOf(x.data(), atans.data(), (int) x.size());
    double worstTanh = 0.0, worstAtan = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        worstTanh = std::max(worstTanh, std::abs(tanhs[i] - std::tanh((double) x[i])));
        worstAtan = std::max(worstAtan, std::abs(atans[i] - std::atan((double) x[i])));
    }
    EXPECT_LT(worstTanh, 3.0e-7);
    EXPECT_LT(worstAtan, 3.0e-7);
    for (int n = 1; n <= 3; ++n)
    {
        float out[3] = {9.0f, 9.0f, 9.0f};
        const float in[3] = {0.5f, -2.0f, 4.0f};
        MultiDrive::tanhOf(in, out, n);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(out[i], i < n ? std::tanh(in[i]) : 9.0f, 3.0e-7) << n << " " << i;
    }
}

TEST(MultiDrive, TheRunCurvesKeepTheOutputWithin110DbOfTheExactForm)
{
    // Music-like material (two tones, noise, a loud passage) through the default styles (Transformer,
    // Warm Tube, Clean Tube, Tape), first as they come, then with every band driven hard: the output
    // with the run curves against the one with the library's curves, sample by sample.
    constexpr int length = 48000 * 4;
    auto left = Signals::sine(110.0, 48000.0, length, 0.3f),
         right = Signals::sine(1234.0, 48000.0, length, 0.2f);
    const auto noise = Signals::noise(length, 0.05f, 21u);
    for (int i = 0; i < length; ++i)
    {
        const float loud = i > length / 2 ? 2.5f : 1.0f;
        left[(size_t) i] = (left[(size_t) i] + noise[(size_t) i]) * loud;
        right[(size_t) i] = (right[(size_t) i] - noise[(size_t) i]) * loud;
    }
    for (float driveDb : {0.0f, 24.0f})
    {
        SCOPED_TRACE(testing::Message() << "drive " << driveDb << " dB");
        auto fast = prepared(48000.0), exact = prepared(48000.0);
        static_cast<MultiDrive&>(*exact).exactCurves = true;
        for (auto* fx : {fast.get(), exact.get()})
            setAllBands(*fx, P::drive, driveDb);
        const auto a = runStereo(*fast, left, right), b = runStereo(*exact, left, right);
        for (const auto& [got, want] : {std::pair{&a.left, &b.left}, std::pair{&a.right, &b.right}})
        {
            std::vector<float> difference(want->size());
            for (size_t i = 0; i < difference.size(); ++i)
                difference[i] = (*got)[i] - (*want)[i];
            EXPECT_LT(Signals::db(Signals::rms(difference, 0, length) / Signals::rms(*want, 0, length)),
                      -110.0);
        }
    }
}
