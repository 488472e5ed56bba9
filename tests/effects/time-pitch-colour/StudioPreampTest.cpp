/*
 * Measures a preamp with three models for level, colour, latency and metering. The tests set
 * parameters after prepare, run a signal through and read either the output or liveMeters[1], the
 * peak into the stage in dBu. The level tests run at each of the shared test rates, the others at
 * 48 kHz. The last test renders each case once per kernel form and compares the two, so it is
 * skipped where the processor has no wide kernels.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/StudioPreamp.h"
#include "platform/CpuFeatures.h"
#include "support/KernelForms.h"
#include "support/Signals.h"
#include "support/Spectrum.h"
#include "support/StereoRun.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
std::unique_ptr<InsertEffect> prepared(double rate = 48000.0)
{
    auto fx = makeStudioPreamp();
    fx->prepare(rate, 128);
    return fx;
}

// Turns decibels into a linear amplitude: -30 gives about 0.0316, and 0 gives 1.
double dbfs(double db)
{
    return std::pow(10.0, db / 20.0);
}

class StudioPreampAtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P(StudioPreampAtRate, TheStageSeesTheCalibratedLevelPlusTheGainAboveNominal)
{
    // The meter shows the peak into the stage in dBu: the sine's peak in dBFS + the calibration + the
    // gain above the model's nominal gain (clamped to the model's range) - the pad.
    const double rate = GetParam();
    struct Case
    {
        const char* what;
        // Parameter index and value; whatever is not listed stays at its default.
        std::vector<std::pair<int, float>> settings;
        double peakDbfs, expectedDbu;
    };
    // The rows fix the default calibration at 18 dB (-30 + 18 = -12), the pad at 20 dB and the
    // nominal gains at 40, 45 and 30 for models 0, 1 and 2. Discrete at 80 is clamped to 69, so it
    // reads -60 + 18 + (69 - 45) = -18.
    const std::vector<Case> cases = {
        {"defaults at -30 dBFS", {}, -30, -12},
        {"defaults at 0 dBFS", {}, 0, 18},
        {"+24 dBu calibration", {{StudioPreamp::calibration, 1}}, -30, -6},
        {"pad", {{StudioPreamp::pad, 1}}, -30, -32},
        {"Class A at 80", {{StudioPreamp::gain, 80}}, -60, -2},
        {"Discrete at 80 works as 69", {{StudioPreamp::model, 1}, {StudioPreamp::gain, 80}}, -60, -18},
        {"Tube at 80 works as 60", {{StudioPreamp::model, 2}, {StudioPreamp::gain, 80}}, -60, -12},
        {"Discrete at 10 works as 34", {{StudioPreamp::model, 1}, {StudioPreamp::gain, 10}}, -30, -23},
        {"Class A at 10 works as 20", {{StudioPreamp::gain, 10}}, -30, -32},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto fx = prepared(rate);
        for (auto [i, v] : c.settings)
            fx->setParam(i, v);
        // Whole blocks: the meter holds the last block's peak, which must span a full cycle.
        runMonoLeft(*fx, Signals::sine(997.0, rate, 128 * 100, (float) dbfs(c.peakDbfs)));
        // At 48 kHz a 997 Hz cycle takes about 48 samples, so a block of 128 holds more than two.
        EXPECT_NEAR(fx->liveMeters[1].load(), c.expectedDbu, 0.1);
    }
}

TEST_P(StudioPreampAtRate, AutoLevelKeepsACleanSignalAtItsLevelWhateverGainPadAndCalibration)
{
    const double rate = GetParam();
    // No row sets autoLevel, so its default is what is measured. The gains, pad and calibration
    // would otherwise move the level by far more than the 0.25 dB allowed.
    for (const std::vector<std::pair<int, float>>& settings : std::vector<std::vector<std::pair<int, float>>>{
             {},
             {{StudioPreamp::pad, 1}},
             {{StudioPreamp::calibration, 1}},
             {{StudioPreamp::gain, 30}},
             {{StudioPreamp::model, 1}},
             {{StudioPreamp::model, 2}, {StudioPreamp::gain, 20}}})
    {
        auto fx = prepared(rate);
        for (auto [i, v] : settings)
            fx->setParam(i, v);
        EXPECT_NEAR(toneGainDb(*fx, 1000.0, rate, (float) dbfs(-30)), 0.0, 0.25) << settings.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, StudioPreampAtRate, testing::ValuesIn(effectTestRates));

TEST(StudioPreamp, TheTubeColoursWithEvenHarmonicsFarMoreThanClassA)
{
    // Returns the second harmonic relative to the fundamental, so a difference in output level
    // between the models cancels out.
    auto secondDb = [](float modelIndex)
    {
        auto fx = prepared();
        fx->setParam(StudioPreamp::model, modelIndex);
        // The extra 9600 samples, 0.2 s, let the effect settle; the spectrum is taken from the
        // samples after them.
        const int n = SpectrumMeasure::Spectrum::size + 9600;
        // -6 dBFS: 12 dBu into the stage at nominal gain.
        const auto out = runMonoLeft(*fx, Signals::sine(1000.0, 48000.0, n, 0.5f));
        const SpectrumMeasure::Spectrum s(out, n - SpectrumMeasure::Spectrum::size, 48000.0);
        return s.harmonicDb(1000.0, 2) - s.harmonicDb(1000.0, 1);
    };
    const double tube = secondDb(2), classA = secondDb(0);
    EXPECT_GT(tube, -50.0);
    EXPECT_LT(classA, tube - 15.0);
}

TEST(StudioPreamp, MixZeroIsTheDrySignalLateByTheReportedLatency)
{
    auto fx = prepared();
    fx->setParam(StudioPreamp::mix, 0.0f);
    const int latency = fx->latencySamples();
    ASSERT_GT(latency, 0);
    const auto in = Signals::sine(200.0, 48000.0, 9600, 0.5f);
    const auto out = runMonoLeft(*fx, in);
    // Starting at 4800 keeps i - latency inside the input for any latency up to that. One sample
    // of error shifts a 200 Hz sine of amplitude 0.5 by up to 0.013, more than the tolerance, and
    // steps of 17 reach every phase of its 240-sample cycle.
    for (int i = 4800; i < 9600; i += 17)
        ASSERT_NEAR(out[(size_t) i], in[(size_t) (i - latency)], 0.01f) << i;
}

TEST(StudioPreamp, LeavesAudioAloneBeforePrepareAndTheMeterRestsAtMinus100)
{
    auto fx = makeStudioPreamp();
    auto l = Signals::sine(440.0, 48000.0, 256), r = l;
    const auto before = l;
    fx->process(l.data(), r.data(), 256);
    EXPECT_EQ(l, before);

    auto silent = prepared();
    runMonoLeft(*silent, std::vector<float>(1024, 0.0f));
    // The logarithm of a zero peak is not finite, so silence has to read as a fixed floor,
    // compared exactly.
    EXPECT_EQ(silent->liveMeters[1].load(), -100.0f);
}

TEST(StudioPreamp, TheWideFormMeasuresAsThePlainFormWithinAMillionthOfFullScale)
{
    // The wide form of the stages fuses products and takes the clipper's root by its inverse series: on
    // programme and on a tone, clean and driven into the clipper, in every model with the high-pass off
    // and on, each output sample stays within -120 dBFS of the plain form's (far below the oversampler's
    // own floor), and the levels, the harmonics and the stage meter read the same.
    if (!CpuFeatures::processorHasWideKernels())
        GTEST_SKIP() << "no AVX2 and FMA here";
    constexpr double rate = 48000.0;
    const int n = SpectrumMeasure::Spectrum::size + 9600;
    const auto programme = [n]
    {
        auto x = Signals::noise(n, 0.02f, 5u);
        for (int i = 0; i < n; ++i)
        {
            // The swell moves between 0.2 and 1.0, so the level into the stage keeps changing and
            // the two tones together stay within 0.5.
            const double t = i / rate, swell = 0.6 + 0.4 * std::sin(2.0 * std::numbers::pi * 0.7 * t);
            x[(size_t) i] += (float) (swell * (0.3 * std::sin(2.0 * std::numbers::pi * 110.0 * t) +
                                               0.2 * std::sin(2.0 * std::numbers::pi * 1234.0 * t)));
        }
        return x;
    }();
    const auto tone = Signals::sine(1000.0, rate, n, 0.5f);
    struct Case
    {
        const char* what;
        float model, gain, highPass;
    };
    // The clean cases sit at each model's nominal gain; the driven ones are 22, 21 and 20 dB above
    // it.
    for (const auto& c : {Case{"Class A", 0, 40, 0}, Case{"Class A driven, high-pass", 0, 62, 3},
                          Case{"Discrete", 1, 45, 0}, Case{"Discrete driven", 1, 66, 2},
                          Case{"Tube", 2, 30, 0}, Case{"Tube driven, high-pass", 2, 50, 4}})
        for (const auto* signal : {&programme, &tone})
        {
            SCOPED_TRACE(testing::Message() << c.what << (signal == &tone ? ", tone" : ", programme"));
            // Indexed by the bool of the loop below: 0 is the plain form, 1 the wide one.
            StereoOut out[2];
            float meter[2] = {};
            for (const bool wide : {false, true})
            {
                // Declared before the effect, so the chosen form covers its making, preparing and
                // running, and is given up only after the effect is destroyed.
                const KernelForms::Use use(wide);
                auto fx = prepared(rate);
                fx->setParam(StudioPreamp::model, c.model);
                fx->setParam(StudioPreamp::gain, c.gain);
                fx->setParam(StudioPreamp::highPass, c.highPass);
                auto right = *signal;
                // The right channel is the left inverted and scaled by 0.7, so a wide form that
                // swapped or mixed the channels would not match.
                for (auto& v : right)
                    v *= -0.7f;
                out[wide] = runStereo(*fx, *signal, right);
                meter[wide] = fx->liveMeters[1].load();
            }
            double worst = 0.0;
            for (int i = 0; i < n; ++i)
                worst = std::max({worst, (double) std::abs(out[1].left[(size_t) i] - out[0].left[(size_t) i]),
                                  (double) std::abs(out[1].right[(size_t) i] - out[0].right[(size_t) i])});
            EXPECT_LT(worst, 1.0e-6);
            EXPECT_NEAR(meter[1], meter[0], 1.0e-4);
            const int from = n - SpectrumMeasure::Spectrum::size;
            for (const auto side : {&StereoOut::left, &StereoOut::right})
            {
                EXPECT_NEAR(Signals::db(Signals::rms(out[1].*side, from, n - from)),
                            Signals::db(Signals::rms(out[0].*side, from, n - from)), 1.0e-4);
                // The programme has no single fundamental whose harmonics could be read.
                if (signal != &tone)
                    continue;
                const SpectrumMeasure::Spectrum plain(out[0].*side, from, rate),
                    wide(out[1].*side, from, rate);
                // Harmonics at or below -120 dB are left out: they are as small as the sample
                // difference allowed above, so a limit of 0.01 dB would mean nothing there.
                for (int k = 1; k <= 5; ++k)
                    if (plain.harmonicDb(1000.0, k) > -120.0)
                        EXPECT_NEAR(wide.harmonicDb(1000.0, k), plain.harmonicDb(1000.0, k), 0.01)
                            << "harmonic " << k;
            }
        }
}
