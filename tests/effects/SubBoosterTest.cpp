/*
 * Drives the sub-bass effect with sine tones and silence and measures the result as spectrum
 * levels, tone gain, sample peaks or the amplitude at one frequency. Each test takes an effect
 * from prepared(), hands it a QualitySwitches object, and only then sets parameters and runs
 * audio. The octave tests set no mode and so rely on octave being the default, while the boost
 * test selects its mode explicitly.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/SubBooster.h"
#include "support/Signals.h"
#include "support/Spectrum.h"
#include "support/StereoRun.h"

#include <cmath>

namespace
{
std::unique_ptr<InsertEffect> prepared(double rate = 48000.0)
{
    auto fx = makeSubBooster();
    fx->prepare(rate, 128);
    return fx;
}

class SubBoosterAtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P(SubBoosterAtRate, OctaveModeAddsTheSubOctaveFollowingTheInputLevel)
{
    // The effect is given this object's address, so it is declared before any effect: locals are
    // destroyed in reverse order, and the switches outlive their user.
    const QualitySwitches plain(false);
    const double rate = GetParam();
    auto subOf = [rate, &plain](float amplitude, float harmonicsPercent)
    {
        auto fx = prepared(rate);
        fx->followSwitches(&plain);
        fx->setParam(SubBooster::harmonics, harmonicsPercent);
        // One extra second runs ahead of the analysed stretch, so the envelope and filters have
        // settled. At 48 kHz the spectrum starts at sample 48000 and covers the rest.
        const int n = SpectrumMeasure::Spectrum::size + (int) rate;
        const auto out = runMonoLeft(*fx, Signals::sine(100.0, rate, n, amplitude));
        return SpectrumMeasure::Spectrum(out, n - SpectrumMeasure::Spectrum::size, rate);
    };
    const auto loud = subOf(0.25f, 0.0f);
    const double fundamental = loud.dbAt(100.0);
    EXPECT_NEAR(fundamental, Signals::db(0.25), 0.5) << "the dry signal stays";
    // The dry tone sits near -12 dB, so this asks for a sub above about -24 dB, an amplitude of
    // roughly 0.063.
    EXPECT_GT(loud.dbAt(50.0) - fundamental, -12.0) << "a strong sub one octave down";
    // Ten times quieter in, ten times quieter sub: the square follows the envelope.
    const auto quiet = subOf(0.025f, 0.0f);
    EXPECT_NEAR(loud.dbAt(50.0) - quiet.dbAt(50.0), 20.0, 1.0);
    // Harmonics bring the square's odd harmonics below 300 Hz.
    const auto rich = subOf(0.25f, 100.0f);
    // 150 Hz is three times the 50 Hz sub but no multiple of the 100 Hz input, so harmonics of the
    // dry tone cannot cause this rise.
    EXPECT_GT(rich.dbAt(150.0) - loud.dbAt(150.0), 6.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, SubBoosterAtRate, testing::ValuesIn(effectTestRates));

TEST(SubBooster, AmountZeroLeavesTheInputTimesTheOutputGain)
{
    const QualitySwitches plain(false);
    auto fx = prepared();
    fx->followSwitches(&plain);
    fx->setParam(SubBooster::amount, 0.0f);
    const auto in = Signals::sine(80.0, 48000.0, 9600, 0.8f);
    // The vectors are compared without tolerance, so a delay of one sample or a single rounding
    // step would fail here.
    EXPECT_EQ(runMonoLeft(*fx, in), in) << "samples up to 0.89 pass the safety clip untouched";
}

TEST(SubBooster, BoostModeRaisesItsBandAndAddsHarmonics)
{
    const QualitySwitches plain(false);
    auto at = [&plain](double f, float infrasonicHz)
    {
        // A new effect for each measurement keeps filter state from one frequency out of the next.
        auto fx = prepared();
        fx->followSwitches(&plain);
        fx->setParam(SubBooster::mode, SubBooster::boost);
        fx->setParam(SubBooster::harmonics, 0.0f);
        fx->setParam(SubBooster::infrasonicCut, infrasonicHz);
        return toneGainDb(*fx, f, 48000.0, 0.01f);
    };
    // Amount 50: a 6 dB peak at the 55 Hz "Boost Freq", of which the infrasonic high-pass on the added
    // part takes a little, the more the higher it sits; little change two octaves up.
    EXPECT_NEAR(at(55.0, 20.0f), 6.0, 0.4);
    EXPECT_LT(at(55.0, 40.0f), at(55.0, 20.0f));
    EXPECT_GT(at(55.0, 40.0f), 3.5);
    EXPECT_LT(std::abs(at(220.0, 28.0f)), 1.0);

    auto fx = prepared();
    fx->followSwitches(&plain);
    fx->setParam(SubBooster::mode, SubBooster::boost);
    fx->setParam(SubBooster::harmonics, 100.0f);
    const int n = SpectrumMeasure::Spectrum::size + 48000;
    const auto out = runMonoLeft(*fx, Signals::sine(55.0, 48000.0, n, 0.3f));
    const SpectrumMeasure::Spectrum s(out, n - SpectrumMeasure::Spectrum::size, 48000.0);
    // The third harmonic lies at 165 Hz; -40 dB asks for more than a hundredth of the
    // fundamental's amplitude.
    EXPECT_GT(s.harmonicDb(55.0, 3) - s.harmonicDb(55.0, 1), -40.0) << "odd harmonics of the shaped bass";
}

TEST(SubBooster, SafeKeepsEverySampleWithinFullScale)
{
    for (bool bestQuality : {false, true})
    {
        const QualitySwitches quality(bestQuality);
        auto fx = prepared();
        fx->followSwitches(&quality);
        fx->setParam(SubBooster::amount, 100.0f);
        fx->setParam(SubBooster::output, 6.0f);
        const auto out = runMonoLeft(*fx, Signals::sine(60.0, 48000.0, 48000, 1.0f));
        EXPECT_LE(Signals::peak(out, 0, 48000), 1.0f) << bestQuality;
        // The lower bound shows that the signal really was driven up to the ceiling; without it, a
        // muted output would pass too.
        EXPECT_GT(Signals::peak(out, 0, 48000), 0.95f);
    }
}

TEST(SubBooster, MonoBelowFoldsOnlyTheLowsToMono)
{
    const QualitySwitches plain(false);
    auto fx = prepared();
    fx->followSwitches(&plain);
    // With no sub added, the fold is the only thing that can move bass between the sides.
    fx->setParam(SubBooster::amount, 0.0f);
    fx->setParam(SubBooster::monoBelow, 1.0f);
    const int n = 48000;
    auto left = Signals::sine(40.0, 48000.0, n, 0.4f);
    const auto high = Signals::sine(2000.0, 48000.0, n, 0.2f);
    for (int i = 0; i < n; ++i)
        left[(size_t) i] += high[(size_t) i];
    const auto out = runStereo(*fx, left, std::vector<float>((size_t) n, 0.0f));
    // Only the second half is measured, after the crossover has settled. Its 24000 samples hold 20
    // whole cycles of 40 Hz and 1000 of 2 kHz, so neither tone disturbs the other's reading.
    const double lowL = Signals::amplitudeAt(out.left, 40.0, 48000.0, n / 2, n / 2);
    const double lowR = Signals::amplitudeAt(out.right, 40.0, 48000.0, n / 2, n / 2);
    EXPECT_NEAR(Signals::db(lowL / lowR), 0.0, 0.3) << "the high-pass side still leaks a little at 40 Hz";
    EXPECT_NEAR(lowL, 0.2, 0.02) << "the left bass shared half and half";
    EXPECT_NEAR(Signals::amplitudeAt(out.left, 2000.0, 48000.0, n / 2, n / 2), 0.2, 0.005);
    // The right input is silent, so any 2 kHz here has crossed over from the left; the bound is 1
    // % of that tone's 0.2.
    EXPECT_LT(Signals::amplitudeAt(out.right, 2000.0, 48000.0, n / 2, n / 2), 0.002);
}

TEST(SubBooster, BestQualityReportsTheStageLatencyAndSilenceStaysSilent)
{
    for (bool bestQuality : {false, true})
    {
        const QualitySwitches quality(bestQuality);
        auto fx = prepared();
        fx->followSwitches(&quality);
        // Latency must be positive with best quality and not positive without it, so one
        // comparison covers both directions.
        EXPECT_EQ(fx->latencySamples() > 0, bestQuality);
        const auto out = runMonoLeft(*fx, std::vector<float>(9600, 0.0f));
        EXPECT_EQ(Signals::peak(out, 0, 9600), 0.0f);
    }
}
