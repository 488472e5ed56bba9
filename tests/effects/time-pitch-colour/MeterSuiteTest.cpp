#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "support/LoudnessSignals.h"
#include "support/Signals.h"

#include <algorithm>
#include <thread>

namespace
{
using LoudnessSignals::Segment;

std::unique_ptr<MeterSuite> preparedSuite(double rate)
{
    auto fx = std::make_unique<MeterSuite>();
    fx->prepare(rate, 512);
    return fx;
}

class MeterSuiteAtRate : public testing::TestWithParam<double>
{
};

} // namespace

TEST_P(MeterSuiteAtRate, IntegratedAndShortTermLoudnessOfTheConformanceTones)
{
    // The stereo 1 kHz tone cases of the loudness-meter conformance suite: integrated within 0.1 LU.
    const double rate = GetParam();
    for (const auto& c : LoudnessSignals::integratedCases())
    {
        SCOPED_TRACE(c.name);
        auto fx = preparedSuite(rate);
        LoudnessSignals::feed(*fx, LoudnessSignals::tones(c.segments, rate), 333);
        EXPECT_NEAR(fx->integratedLufs.load(), c.integrated, 0.1f);
        if (c.steadyAtEnd != 0)
            EXPECT_NEAR(fx->shortTermLufs.load(), c.steadyAtEnd, 0.1f);
    }
}

TEST_P(MeterSuiteAtRate, ShortTermStaysConstantForTheAlternatingTone)
{
    // 1.34 s at -20 dBFS and 1.66 s at -30 dBFS, five times: every 3 s window reads -23 LUFS.
    const double rate = GetParam();
    auto fx = preparedSuite(rate);
    const auto signal = LoudnessSignals::repeated({{-20, 1.34}, {-30, 1.66}}, 5, rate);
    float lowest = 100.0f, highest = -100.0f;
    LoudnessSignals::feed(*fx, signal, 480,
                          [&](long done)
                          {
                              if (done > (long) (3.1 * rate))
                              {
                                  lowest = std::min(lowest, fx->shortTermLufs.load());
                                  highest = std::max(highest, fx->shortTermLufs.load());
                              }
                          });
    EXPECT_NEAR(lowest, -23.0f, 0.1f);
    EXPECT_NEAR(highest, -23.0f, 0.1f);
}

TEST_P(MeterSuiteAtRate, LoudnessRangeOfTheConformanceTones)
{
    // The range cases: two or five level steps of 20 s each; the range within 1 LU.
    const double rate = GetParam();
    for (const auto& c : LoudnessSignals::rangeCases())
    {
        SCOPED_TRACE(c.range);
        auto fx = preparedSuite(rate);
        LoudnessSignals::feed(*fx, LoudnessSignals::tones(c.segments, rate), 512);
        EXPECT_NEAR(fx->loudnessRange.load(), c.range, 1.0f);
    }
}

TEST_P(MeterSuiteAtRate, TruePeakFindsThePeakBetweenSamples)
{
    // A sine at a quarter of the rate sampled 45 degrees off its crest has sample peaks 3 dB below its
    // true peak; tones up to 15 kHz read their amplitude within the interpolation's accuracy.
    const double rate = GetParam();
    struct Case
    {
        double frequency, phase;
        float amplitudeDb;
    };
    for (const Case c : {Case{rate / 4, std::numbers::pi / 4, -3.0f}, Case{997, 0.3, -1.0f},
                         Case{5000, 1.1, -6.0f}, Case{15000, 0.7, -0.5f}})
    {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz");
        auto fx = preparedSuite(rate);
        const float amplitude = std::pow(10.0f, c.amplitudeDb / 20.0f);
        auto tone = Signals::sine(c.frequency, rate, (int) rate / 2, amplitude, c.phase);
        // A 10 ms fade-in: an abrupt start would ring in any band-limited interpolation.
        const int fade = (int) (rate * 0.01);
        for (int i = 0; i < fade; ++i)
            tone[(size_t) i] *= 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * (float) i / (float) fade);
        LoudnessSignals::feed(*fx, tone, 256);
        EXPECT_NEAR(fx->truePeakMaxDb.load(), c.amplitudeDb, 0.25f);
        EXPECT_GE(fx->truePeakMaxDb.load(), Signals::db(Signals::peak(tone, 0, (int) tone.size())) - 1e-3);
    }
    auto fx = preparedSuite(rate);
    const auto quarter = Signals::sine(rate / 4, rate, 4800, 1.0f, std::numbers::pi / 4);
    LoudnessSignals::feed(*fx, quarter, 256);
    EXPECT_GT(fx->truePeakMaxDb.load(), Signals::db(Signals::peak(quarter, 0, 4800)) + 2.5);
}

INSTANTIATE_TEST_SUITE_P(Rates, MeterSuiteAtRate, testing::Values(44100.0, 48000.0, 96000.0));

TEST(MeterSuite, FirstSecondsAverageOnlyTheBlocksSoFarAndIntegratedWaitsForFourBlocks)
{
    auto fx = preparedSuite(48000.0);
    const auto tone = LoudnessSignals::tones({{-20, 0.5}}, 48000.0);
    std::vector<float> shortTerm, integrated;
    LoudnessSignals::feed(*fx, tone, 4800,
                          [&](long)
                          {
                              shortTerm.push_back(fx->shortTermLufs.load());
                              integrated.push_back(fx->integratedLufs.load());
                          });
    // The first block already reads the tone's loudness (a partial 3 s window, not diluted by zeros).
    EXPECT_NEAR(shortTerm[0], -20.0f, 0.2f);
    EXPECT_EQ(integrated[0], -100.0f);
    EXPECT_EQ(integrated[2], -100.0f);
    EXPECT_NEAR(integrated[3], -20.0f, 0.2f);
}

TEST(MeterSuite, SilenceReadsTheFloorValues)
{
    auto fx = preparedSuite(48000.0);
    LoudnessSignals::feed(*fx, std::vector<float>(48000 * 4, 0.0f));
    EXPECT_EQ(fx->shortTermLufs.load(), -100.0f);
    EXPECT_EQ(fx->integratedLufs.load(), -100.0f);
    EXPECT_EQ(fx->truePeakMaxDb.load(), -100.0f);
    EXPECT_EQ(fx->rmsDb[0].load(), -100.0f);
    EXPECT_EQ(fx->correlation.load(), 0.0f);
    EXPECT_EQ(fx->loudnessRange.load(), 0.0f);
    EXPECT_EQ(fx->crestDb.load(), 0.0f);
    EXPECT_EQ(fx->psr.load(), 0.0f);
}

TEST(MeterSuite, RmsCrestAndCorrelationOfRealSignals)
{
    const auto tone = LoudnessSignals::tones({{-20, 4}}, 48000.0);
    std::vector<float> inverted(tone.size()), silent(tone.size(), 0.0f);
    std::transform(tone.begin(), tone.end(), inverted.begin(), [](float v) { return -v; });
    const auto otherNoise = Signals::noise((int) tone.size(), 0.1f, 999u);
    struct Case
    {
        const char* name;
        const std::vector<float>& right;
        float correlation;
    };
    for (const Case c : {Case{"same", tone, 1.0f}, Case{"inverted", inverted, -1.0f},
                         Case{"silent", silent, 0.0f}, Case{"unrelated noise", otherNoise, 0.0f}})
    {
        SCOPED_TRACE(c.name);
        auto fx = preparedSuite(48000.0);
        LoudnessSignals::feed(*fx, tone, c.right);
        EXPECT_NEAR(fx->correlation.load(), c.correlation, 0.05f);
        EXPECT_NEAR(fx->rmsDb[0].load(), -23.01f, 0.05f); // a sine's RMS is 3.01 dB below its peak
    }
    auto fx = preparedSuite(48000.0);
    LoudnessSignals::feed(*fx, tone);
    EXPECT_NEAR(fx->crestDb.load(), 3.01f, 0.05f);
    EXPECT_NEAR(fx->psr.load(), 0.0f, 0.2f); // true peak -20 dBTP over -20 LUFS
}

TEST(MeterSuite, ResetRequestRestartsIntegratedRangeAndPeakOnlyAtTheNextBlock)
{
    auto fx = preparedSuite(48000.0);
    // The material ends in the level that follows the restart, so the first gating blocks after it,
    // which still reach 300 ms back, hold that level alone.
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-20, 10}, {-30, 10}, {-40, 1}}, 48000.0));
    ASSERT_GT(fx->loudnessRange.load(), 5.0f);
    const unsigned int historyBefore = fx->historyCount.load();
    const float lastHistory = fx->shortTermHistory[(historyBefore - 1) % 600].load();

    fx->resetRequest = 1;
    EXPECT_GT(fx->integratedLufs.load(), -30.0f); // nothing happens before the audio thread takes it
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-40, 0.05}}, 48000.0), 480);
    EXPECT_EQ(fx->resetRequest.load(), 0);
    EXPECT_EQ(fx->integratedLufs.load(), -100.0f);
    EXPECT_EQ(fx->loudnessRange.load(), 0.0f);
    EXPECT_NEAR(fx->truePeakMaxDb.load(), -40.0f, 0.3f);
    EXPECT_EQ(fx->historyCount.load(), historyBefore);
    EXPECT_EQ(fx->shortTermHistory[(historyBefore - 1) % 600].load(), lastHistory);

    // Integrated rebuilds from the new material alone.
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-40, 2}}, 48000.0));
    EXPECT_NEAR(fx->integratedLufs.load(), -40.0f, 0.1f);
}

TEST(MeterSuite, HistoryTakesOneShortTermValuePerSecond)
{
    auto fx = preparedSuite(48000.0);
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-20, 5.05}}, 48000.0));
    EXPECT_EQ(fx->historyCount.load(), 5u);
    EXPECT_NEAR(fx->shortTermHistory[4].load(), -20.0f, 0.1f);
    EXPECT_EQ(fx->shortTermHistory[5].load(), -100.0f);
}

TEST(MeterSuite, LeavesTheAudioUntouchedAndKeepsScopeAndCapture)
{
    auto fx = preparedSuite(48000.0);
    const auto left = Signals::noise(5000, 0.8f, 1u), right = Signals::noise(5000, 0.8f, 2u);
    auto l = left, r = right;
    LoudnessSignals::feed(*fx, l, r, 700);
    // feed works on copies; run the block directly to check the buffers themselves.
    fx->run(l.data(), r.data(), nullptr, nullptr, (int) l.size());
    EXPECT_EQ(l, left);
    EXPECT_EQ(r, right);

    std::vector<float> scopeL(1024), scopeR(1024), mono(4096);
    ASSERT_TRUE(MeterSuiteEffect::readScope(*fx, scopeL.data(), scopeR.data(), 1024));
    EXPECT_TRUE(std::equal(scopeL.begin(), scopeL.end(), left.end() - 1024));
    EXPECT_TRUE(std::equal(scopeR.begin(), scopeR.end(), right.end() - 1024));
    ASSERT_TRUE(fx->readCapture(mono.data(), 4096));
    EXPECT_FLOAT_EQ(mono.back(), (left.back() + right.back()) * 0.5f);

    MeterSuite unprepared;
    EXPECT_FALSE(MeterSuiteEffect::readScope(unprepared, scopeL.data(), scopeR.data(), 512));
}

TEST(MeterSuite, PeakReadersFallTwentyDecibelsPerSecondAfterAHoldOfOneAndAHalfSeconds)
{
    auto fx = preparedSuite(48000.0);
    MeterSuiteEffect::PeakLevels editor, compact;
    auto tick = [&](float peak)
    {
        std::vector<float> block(480, 0.0f);
        block[10] = peak;
        LoudnessSignals::feed(*fx, block);
        MeterSuiteEffect::takePeaksDb(editor, *fx, 0.1f, 0);
    };
    tick(0.5f);
    EXPECT_NEAR(editor.level[0], -6.02f, 0.01f);
    EXPECT_NEAR(editor.hold[0], -6.02f, 0.01f);
    EXPECT_EQ(editor.counter[0], 15);
    for (int i = 0; i < 15; ++i)
        tick(0.05f); // -26 dB: the level falls 2 dB per tick, the hold waits 15 ticks
    EXPECT_NEAR(editor.level[0], -26.02f, 0.01f);
    EXPECT_NEAR(editor.hold[0], -6.02f, 0.01f);
    tick(0.05f);
    EXPECT_NEAR(editor.hold[0], -8.02f, 0.01f);
    EXPECT_NEAR(editor.max[0], -6.02f, 0.01f);

    // The compact meter's slot kept its own peaks.
    MeterSuiteEffect::takePeaksDb(compact, *fx, 0.1f, 1);
    EXPECT_NEAR(compact.level[0], -6.02f, 0.01f);
}

TEST(MeterSuite, ItsRegistryFollowsSuitesListedAndDestroyedOnOtherThreads)
{
    // Guards against the list being changed without its lock: suites come and go on four threads while
    // this thread reads the list.
    MeterSuiteRegistry suites;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&finished, &suites]
            {
                for (int i = 0; i < 200; ++i)
                {
                    auto fx = createEffect(MeterSuite::identity.typeId);
                    auto* suite = dynamic_cast<MeterSuiteEffect*>(fx.get());
                    if (suite == nullptr)
                    {
                        ADD_FAILURE() << "no suite made";
                        continue;
                    }
                    suite->listIn(&suites);
                    if (!suites.contains(suite))
                        ADD_FAILURE() << "a listed suite is not in the list";
                }
                ++finished;
            });
    while (finished.load() < 4)
        for (auto* suite : suites.suites())
            EXPECT_NE(suite, nullptr);
    for (auto& t : threads)
        t.join();
    EXPECT_TRUE(suites.empty());
}
