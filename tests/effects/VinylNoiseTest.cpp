/*
 * Renders the vinyl effect over silence, noise or a sine and checks the level, timing and pitch of
 * what it adds. Since the effect sounds by itself, tests of a single source first call
 * silenceSources() and then raise the one they want; the reverse order would switch that source
 * off again. Tests of the input path turn the whole noise part down instead.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/VinylNoise.h"
#include "support/Signals.h"
#include "support/Spectrum.h"
#include "support/StereoRun.h"
#include "support/ToneMeasure.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

std::unique_ptr<InsertEffect> prepared()
{
    auto fx = makeVinylNoise();
    fx->prepare(rate, 128);
    return fx;
}

/** Every noise source at its "Off" end. */
void silenceSources(InsertEffect& fx)
{
    // Crackle is off at 0, while the other four sources are levels in dB whose off end is -80,
    // hence the separate call.
    fx.setParam(VinylNoise::crackle, 0.0f);
    for (int i : {VinylNoise::tick, VinylNoise::hiss, VinylNoise::rumble, VinylNoise::hum})
        fx.setParam(i, -80.0f);
}

std::vector<float> silence(int n)
{
    return std::vector<float>((size_t) n, 0.0f);
}
} // namespace

TEST(VinylNoise, MakesItsOwnSoundOnSilenceAndTwoInstancesDiffer)
{
    auto a = prepared(), b = prepared();
    EXPECT_TRUE(a->makesSound());
    const auto outA = runMonoLeft(*a, silence(48000)), outB = runMonoLeft(*b, silence(48000));
    EXPECT_GT(Signals::db(Signals::rms(outA, 0, 48000)), -60.0);
    EXPECT_LT(Signals::peak(outA, 0, 48000), 1.0f);
    // Settings and input are identical, so the outputs can differ only if each instance generates
    // its own noise.
    EXPECT_NE(outA, outB);

    auto off = prepared();
    off->setParam(VinylNoise::noise, -80.0f);
    EXPECT_EQ(Signals::peak(runMonoLeft(*off, silence(4800)), 0, 4800), 0.0f) << "Noise at -80 dB is off";
}

TEST(VinylNoise, WithNoiseOffAndTheWornStagesNeutralTheInputPassesExactly)
{
    auto fx = prepared();
    fx->setParam(VinylNoise::noise, -80.0f);
    // Both age filters and the warp have to be neutral as well as the noise, because the
    // comparison below is exact: any filtering, delay or rounding of the input would fail it.
    fx->setParam(VinylNoise::ageLp, 20000.0f);
    fx->setParam(VinylNoise::ageHp, 20.0f);
    fx->setParam(VinylNoise::warp, 0.0f);
    const auto in = Signals::noise(9600, 0.5f);
    EXPECT_EQ(runMonoLeft(*fx, in), in);
}

TEST(VinylNoise, NoiseOnlyMutesTheInput)
{
    auto fx = prepared();
    fx->setParam(VinylNoise::noiseOnly, 1.0f);
    const int n = SpectrumMeasure::Spectrum::size;
    const auto out = runMonoLeft(*fx, Signals::sine(1000.0, rate, n, 0.5f));
    // The input tone would read about -6 dB. The noise sources are still playing at their defaults
    // and put some energy at 1 kHz too, so the bound leaves room for them.
    EXPECT_LT(SpectrumMeasure::Spectrum(out, 0, rate).dbAt(1000.0), -50.0);
}

TEST(VinylNoise, TheTickComesOncePerTurnOfTheRecord)
{
    struct Case
    {
        float speed;
        double turnsPerMinute;
    };
    for (const Case c : {Case{0, 33.333}, Case{1, 45.0}, Case{2, 78.0}})
    {
        SCOPED_TRACE(c.turnsPerMinute);
        auto fx = prepared();
        silenceSources(*fx);
        fx->setParam(VinylNoise::tick, 0.0f);
        fx->setParam(VinylNoise::speed, c.speed);
        // Four seconds are enough for two ticks even at the slowest speed: a turn at 33.333 takes
        // 1.8 s, or about 86400 samples.
        const auto out = runMonoLeft(*fx, silence(48000 * 4));
        const int first = Signals::firstAbove(out, 0.01f);
        // The search resumes 0.1 s after the first tick so that its own tail is not taken for the
        // next one. The shortest turn, at 78, lasts about 36900 samples, so no tick is skipped.
        const int second = Signals::firstAbove(out, 0.01f, first + 4800);
        ASSERT_GT(first, 0);
        EXPECT_NEAR(second - first, 60.0 / c.turnsPerMinute * rate, 2.0);
    }
}

TEST(VinylNoise, HumSitsAtItsMainsFrequencyWithItsHarmonics)
{
    for (float choice : {0.0f, 1.0f})
    {
        const double mains = choice > 0.5f ? 60.0 : 50.0;
        SCOPED_TRACE(mains);
        auto fx = prepared();
        silenceSources(*fx);
        fx->setParam(VinylNoise::hum, -30.0f);
        fx->setParam(VinylNoise::humFreq, choice);
        fx->setParam(VinylNoise::harmonics, 100.0f);
        const auto out = runMonoLeft(*fx, silence(2 * (int) rate));
        // Measures the second of the two rendered seconds. One whole second holds complete cycles
        // of 50 Hz, 60 Hz and all their multiples, so the harmonics do not leak into each other's
        // readings.
        auto amplitudeDb = [&](double f)
        { return Signals::db(Signals::amplitudeAt(out, f, rate, (int) rate, (int) rate)); };
        // The hum setting is an RMS level, and a sine's amplitude is sqrt(2) times its RMS: -30 dB
        // gives 0.0316 * 1.414 = 0.0447, about -27 dB.
        const double fundamentalDb = Signals::db(std::pow(10.0, -30.0 / 20.0) * std::sqrt(2.0));
        EXPECT_NEAR(amplitudeDb(mains), fundamentalDb, 0.05);
        // The checked harmonics follow 1/k: the second is 6 dB below the fundamental, the fifth 14
        // dB. A ninth on the same law would be only 19 dB down, so the -60 dB limit proves it
        // absent.
        EXPECT_NEAR(amplitudeDb(2 * mains) - amplitudeDb(mains), Signals::db(0.5), 0.05);
        EXPECT_NEAR(amplitudeDb(5 * mains) - amplitudeDb(mains), Signals::db(0.2), 0.05);
        EXPECT_LT(amplitudeDb(9 * mains) - amplitudeDb(mains), -60.0) << "harmonics stop at the eighth";
    }
}

TEST(VinylNoise, HissAndRumbleReachTheirLevelsAndColourTiltsTheHiss)
{
    // Plays one source alone and returns its RMS level in dB when lowHz is 0, otherwise a level
    // summed over the band from lowHz up to highHz.
    auto levelDb = [](int source, float colourValue, double lowHz, double highHz)
    {
        auto fx = prepared();
        silenceSources(*fx);
        fx->setParam(source, -20.0f);
        fx->setParam(VinylNoise::colour, colourValue);
        // The age filters are opened fully so that they do not take level away from the source
        // being measured.
        fx->setParam(VinylNoise::ageLp, 20000.0f);
        fx->setParam(VinylNoise::ageHp, 20.0f);
        const int n = (int) (rate * 3.6); // two turns at 33
        const auto out = runMonoLeft(*fx, silence(n));
        if (lowHz <= 0.0)
            return Signals::db(Signals::rms(out, 0, n));
        const SpectrumMeasure::Spectrum s(out, n - SpectrumMeasure::Spectrum::size, rate);
        double sum = 0.0;
        // The sum depends on the 50 Hz step and the width of the band, so it is meaningful only
        // against another sum over the same band.
        for (double f = lowHz; f < highHz; f += 50.0)
            sum += s.amplitudeAt(f);
        return Signals::db(sum);
    };
    EXPECT_NEAR(levelDb(VinylNoise::hiss, 0, 0, 0), -20.0, 0.3);
    EXPECT_NEAR(levelDb(VinylNoise::hiss, -100, 0, 0), -20.0, 1.0) << "the dark colour keeps its level";
    EXPECT_LT(levelDb(VinylNoise::hiss, -100, 12000, 16000),
              levelDb(VinylNoise::hiss, 0, 12000, 16000) - 6.0);
    EXPECT_LT(levelDb(VinylNoise::hiss, 100, 200, 1000), levelDb(VinylNoise::hiss, 0, 200, 1000) - 6.0);
    // The rumble swells by +-40 % once per turn: RMS sqrt(1 + 0.08) over whole turns.
    EXPECT_NEAR(levelDb(VinylNoise::rumble, 0, 0, 0), -20.0 + Signals::db(std::sqrt(1.08)), 1.0);
}

TEST(VinylNoise, CrackleZeroMakesNoClicksAndPopsReachTheirSize)
{
    auto none = prepared();
    silenceSources(*none);
    // Pop is at its maximum to show that crackle at zero silences the pops as well.
    none->setParam(VinylNoise::pop, 100.0f);
    EXPECT_EQ(Signals::peak(runMonoLeft(*none, silence(48000)), 0, 48000), 0.0f);

    auto pops = prepared();
    silenceSources(*pops);
    pops->setParam(VinylNoise::crackle, 100.0f);
    pops->setParam(VinylNoise::pop, 100.0f);
    pops->setParam(VinylNoise::density, 100.0f);
    pops->setParam(VinylNoise::tone, 12000.0f);
    pops->setParam(VinylNoise::ageLp, 20000.0f);
    pops->setParam(VinylNoise::ageHp, 20.0f);
    const auto out = runMonoLeft(*pops, silence(48000 * 2));
    const float p = Signals::peak(out, 0, (int) out.size());
    // The lower bound only asks for one fairly large pop within two seconds; the 0.9 below is the
    // hard limit.
    EXPECT_GT(p, 0.3f) << "pops of up to 0.9";
    EXPECT_LE(p, 0.9f);
}

TEST(VinylNoise, WarpBendsThePitchByItsPercentage)
{
    auto fx = prepared();
    fx->setParam(VinylNoise::noise, -80.0f);
    fx->setParam(VinylNoise::warp, 1.0f); // +-1 %
    fx->setParam(VinylNoise::warpRate, 0.5f);
    const int n = (int) rate * 4;
    const auto out = runMonoLeft(*fx, Signals::sine(1000.0, rate, n, 0.5f));
    double lowest = 1e9, highest = 0.0;
    // Skips the first 0.1 s, then measures 50 ms windows: each holds about 50 cycles, enough for a
    // frequency reading, yet is short enough to follow the moving pitch.
    for (int start = 4800; start + 2400 <= n; start += 2400)
    {
        const double f =
            ToneMeasure::frequency(std::vector<float>(out.begin() + start, out.begin() + start + 2400), rate);
        lowest = std::min(lowest, f);
        highest = std::max(highest, f);
    }
    // 1 % of 1000 Hz is 10 Hz. Checking both extremes means that a constant detune, or a bend to
    // one side only, fails.
    EXPECT_NEAR(highest - 1000.0, 10.0, 1.5);
    EXPECT_NEAR(1000.0 - lowest, 10.0, 1.5);
}
