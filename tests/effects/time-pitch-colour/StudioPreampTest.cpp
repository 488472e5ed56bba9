#include <gtest/gtest.h>

#include "effects/time-pitch-colour/StudioPreamp.h"
#include "support/Signals.h"
#include "support/Spectrum.h"
#include "support/StereoRun.h"

#include <cmath>

namespace
{
std::unique_ptr<InsertEffect> prepared(double rate = 48000.0)
{
    auto fx = makeStudioPreamp();
    fx->prepare(rate, 128);
    return fx;
}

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
        std::vector<std::pair<int, float>> settings;
        double peakDbfs, expectedDbu;
    };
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
        EXPECT_NEAR(fx->liveMeters[1].load(), c.expectedDbu, 0.1);
    }
}

TEST_P(StudioPreampAtRate, AutoLevelKeepsACleanSignalAtItsLevelWhateverGainPadAndCalibration)
{
    const double rate = GetParam();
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
    auto secondDb = [](float modelIndex)
    {
        auto fx = prepared();
        fx->setParam(StudioPreamp::model, modelIndex);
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
    EXPECT_EQ(silent->liveMeters[1].load(), -100.0f);
}
