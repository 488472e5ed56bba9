#include <gtest/gtest.h>

#include "effects/time-pitch-colour/TestTone.h"
#include "support/ModulationMeasure.h"
#include "support/SignalMeasure.h"
#include "support/Spectrum.h"
#include "support/ToneMeasure.h"

using namespace ModulationMeasure;

namespace
{

Stereo generate(TestTone& fx, double rate, int numSamples, float input = 0.0f)
{
    const std::vector<float> in((size_t) numSamples, input);
    return run(fx, in, in, rate, 128, false);
}
} // namespace

TEST(TestTone, SineHasTheFrequencyAndTheLevel)
{
    struct Case
    {
        double rate;
        float freq, levelDb;
    };
    for (const auto c :
         {Case{48000, 1000, -18}, Case{44100, 440, -6}, Case{96000, 20000, 0}, Case{48000, 20, -60}})
    {
        auto fx = prepared<TestTone>(c.rate, {{TestTone::freq, c.freq}, {TestTone::level, c.levelDb}});
        const auto out = generate(*fx, c.rate, (int) c.rate);
        EXPECT_NEAR(SignalMeasure::frequency(out.left, 0, out.left.size(), c.rate), c.freq, c.freq * 1e-4)
            << c.freq;
        // A sine's RMS is 3 dB below its peak level.
        EXPECT_NEAR(ToneMeasure::rmsDb(out.left, c.rate), c.levelDb - 3.0103, 0.05) << c.freq;
        EXPECT_EQ(out.left, out.right);
        EXPECT_NEAR(fx->gainReductionDb.load(), c.levelDb, 1e-3);
        EXPECT_TRUE(fx->makesSound());
    }
}

TEST(TestTone, SquareAndSawHaveTheirHarmonicsAndNoAliases)
{
    for (const int wave : {(int) TestTone::squareWave, (int) TestTone::sawWave})
    {
        // Near 500 Hz (on an analysis bin, so that every harmonic is read without scalloping) the
        // harmonics stand at 1/n: the third 9.5 dB down, the saw's second 6 dB down, and the square has
        // no even ones.
        const double f = 341 * 48000.0 / SpectrumMeasure::Spectrum::size;
        auto low = prepared<TestTone>(
            48000, {{TestTone::wave, (float) wave}, {TestTone::freq, (float) f}, {TestTone::level, 0}});
        const auto slow = generate(*low, 48000, SpectrumMeasure::Spectrum::size + 1000);
        const SpectrumMeasure::Spectrum s(slow.left, 1000, 48000);
        EXPECT_NEAR(s.harmonicDb(f, 3) - s.harmonicDb(f, 1), -9.54, 0.3) << wave;
        if (wave == TestTone::sawWave)
            EXPECT_NEAR(s.harmonicDb(f, 2) - s.harmonicDb(f, 1), -6.02, 0.3);
        else
            EXPECT_LT(s.harmonicDb(f, 2) - s.harmonicDb(f, 1), -60.0);

        // At 2.9 kHz harmonics from the 9th up would fold back below 20 kHz unless the edges are
        // band-limited.
        auto high = prepared<TestTone>(
            48000, {{TestTone::wave, (float) wave}, {TestTone::freq, 2900}, {TestTone::level, 0}});
        const auto fast = generate(*high, 48000, SpectrumMeasure::Spectrum::size + 1000);
        const SpectrumMeasure::Spectrum h(fast.left, 1000, 48000);
        EXPECT_LT(h.strayDb(2900, 50, 20000) - h.harmonicDb(2900, 1), -25.0) << wave;
    }
}

TEST(TestTone, ChannelsAndModePlaceTheToneOnTheOutputs)
{
    struct Case
    {
        int channels, mode;
        bool leftTone, rightTone, keepsInput;
    };
    for (const auto c :
         {Case{0, 0, true, true, false}, Case{1, 0, true, false, false}, Case{2, 0, false, true, false},
          Case{1, 1, true, false, true}, Case{0, 1, true, true, true}})
    {
        auto fx = prepared<TestTone>(
            48000, {{TestTone::channels, (float) c.channels}, {TestTone::mode, (float) c.mode}});
        const auto out = generate(*fx, 48000, 48000, 0.25f);
        const double input = c.keepsInput ? 0.25 : 0.0;
        auto mean = [](const std::vector<float>& x)
        {
            double sum = 0.0;
            for (float v : x)
                sum += v;
            return sum / (double) x.size();
        };
        EXPECT_NEAR(mean(out.left), input, 1e-3) << c.channels << " " << c.mode;
        EXPECT_NEAR(mean(out.right), input, 1e-3) << c.channels << " " << c.mode;
        EXPECT_NEAR(Signals::amplitudeAt(out.left, 1000, 48000, 0, 48000), c.leftTone ? 0.1259 : 0.0, 1e-3);
        EXPECT_NEAR(Signals::amplitudeAt(out.right, 1000, 48000, 0, 48000), c.rightTone ? 0.1259 : 0.0, 1e-3);
    }
}

TEST(TestTone, SweepRisesLogarithmicallyFromTwentyHertzToTwentyKilohertzAndStartsAgain)
{
    // Sweep 2 s: the frequency at time t is 20 x 1000^(t / 2), starting again every 2 s. Each half
    // period between zero crossings gives the frequency at its middle.
    auto fx = prepared<TestTone>(
        48000, {{TestTone::wave, TestTone::sweepWave}, {TestTone::sweep, 2}, {TestTone::level, 0}});
    const auto out = generate(*fx, 48000, 48000 * 4);
    std::vector<double> crossings;
    for (size_t i = 1; i < out.left.size(); ++i)
        if ((out.left[i - 1] < 0.0f) != (out.left[i] < 0.0f))
            crossings.push_back((double) (i - 1) +
                                out.left[i - 1] / (double) (out.left[i - 1] - out.left[i]));
    int checked = 0, lowAfterRestart = 0;
    for (size_t k = 1; k < crossings.size(); ++k)
    {
        const double middle = 0.5 * (crossings[k] + crossings[k - 1]) / 48000.0;
        const double measured = 48000.0 / (2.0 * (crossings[k] - crossings[k - 1]));
        const double inSweep = std::fmod(middle, 2.0);
        if (inSweep < 0.06 || inSweep > 1.6)
            continue; // the restart, and frequencies with too few samples per half period
        EXPECT_NEAR(measured, 20.0 * std::pow(1000.0, inSweep / 2.0), measured * 0.01) << middle;
        ++checked;
        lowAfterRestart += middle > 2.0 && middle < 2.5 ? 1 : 0;
    }
    EXPECT_GT(checked, 1000);
    EXPECT_GT(lowAfterRestart, 20);
}

TEST(TestTone, NoiseRepeatsAfterAResetAndPinkFallsThreeDecibelsAnOctave)
{
    auto fx = prepared<TestTone>(48000, {{TestTone::wave, TestTone::pinkNoise}, {TestTone::level, 0}});
    const auto first = generate(*fx, 48000, SpectrumMeasure::Spectrum::size * 4);
    fx->reset();
    const auto second = generate(*fx, 48000, SpectrumMeasure::Spectrum::size * 4);
    EXPECT_EQ(first.left, second.left);

    // Average the band power over four analyses: pink noise has equal power per octave, so the power
    // density falls 3 dB an octave; three octaves up is 9 dB down.
    auto bandDb = [&](double low, double high)
    {
        double sum = 0.0;
        int bins = 0;
        for (int part = 0; part < 4; ++part)
        {
            const SpectrumMeasure::Spectrum s(first.left, part * SpectrumMeasure::Spectrum::size, 48000);
            for (double f = low; f < high; f += s.binHz())
            {
                sum += std::pow(s.amplitudeAt(f), 2.0);
                ++bins;
            }
        }
        return 10.0 * std::log10(sum / bins);
    };
    EXPECT_NEAR(bandDb(200, 400) - bandDb(1600, 3200), 9.0, 1.5);

    auto white = prepared<TestTone>(48000, {{TestTone::wave, TestTone::whiteNoise}, {TestTone::level, -6}});
    const auto w = generate(*white, 48000, 48000);
    // Uniform noise of peak 0.5 has an RMS of 0.5 / sqrt 3.
    EXPECT_NEAR(ToneMeasure::rmsDb(w.left), Signals::db(0.5 / std::sqrt(3.0)), 0.3);
}

TEST(TestTone, LevelChangesGlideOverTenMilliseconds)
{
    auto fx = prepared<TestTone>(48000, {{TestTone::wave, TestTone::whiteNoise}, {TestTone::level, -60}});
    generate(*fx, 48000, 4800);
    fx->setParam(TestTone::level, 0);
    std::vector<float> meter;
    for (int block = 0; block < 20; ++block)
    {
        generate(*fx, 48000, 24);
        meter.push_back(fx->gainReductionDb.load());
    }
    // 10 ms: after 480 samples the linear level has covered 1 - 1/e of the way from 0.001 to 1.
    EXPECT_NEAR(std::pow(10.0, meter[19] / 20.0), 0.001 + (1.0 - 0.001) * (1.0 - std::exp(-1.0)), 0.01);
    EXPECT_LT(meter[0], -20.0);
}
