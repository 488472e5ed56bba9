#include <gtest/gtest.h>

#include "effects/time-pitch-colour/Megaphone.h"
#include "support/Signals.h"
#include "support/StereoRun.h"

namespace
{
std::unique_ptr<InsertEffect> prepared(double rate = 48000.0)
{
    auto fx = makeMegaphone();
    fx->prepare(rate, 128);
    return fx;
}

class MegaphoneAtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P(MegaphoneAtRate, PassesTheHornBandAndCutsBelowAndAbove)
{
    const QualitySwitches plain(false);
    const double rate = GetParam();
    auto at = [rate, &plain](double f, float resonanceDb)
    {
        auto fx = prepared(rate);
        fx->followSwitches(&plain);
        fx->setParam(Megaphone::resonance, resonanceDb);
        return toneGainDb(*fx, f, rate, 0.001f);
    };
    const double horn = at(1400.0, 6.0f);
    EXPECT_GT(horn - at(100.0, 6.0f), 40.0) << "three high-pass sections at 450 Hz";
    EXPECT_GT(horn - at(12000.0, 6.0f), 40.0) << "three low-pass sections at 3.2 kHz";
    // The horn peak sits before the saturator, so on a quiet signal it adds its full gain.
    EXPECT_NEAR(at(1400.0, 12.0f) - at(1400.0, 0.0f), 12.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Rates, MegaphoneAtRate, testing::ValuesIn(effectTestRates));

TEST(Megaphone, MonoFeedsBothChainsWithTheSumWhileTheDryPartKeepsItsSides)
{
    const QualitySwitches plain(false);
    auto fx = prepared();
    fx->followSwitches(&plain);
    const auto tone = Signals::sine(1000.0, 48000.0, 9600, 0.3f);
    const auto out = runStereo(*fx, tone, std::vector<float>(9600, 0.0f));
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_NEAR(out.left[i], out.right[i], 1e-6f) << i; // the full mix still passes the dry side through

    auto half = prepared();
    half->followSwitches(&plain);
    half->setParam(Megaphone::mix, 50.0f);
    const auto mixed = runStereo(*half, tone, std::vector<float>(9600, 0.0f));
    double difference = 0.0;
    for (int i = 4800; i < 9600; ++i)
        difference += std::abs(mixed.left[(size_t) i] - mixed.right[(size_t) i] - 0.5f * tone[(size_t) i]);
    EXPECT_LT(difference / 4800, 1e-6) << "left minus right is the left input's dry half";
}

TEST(Megaphone, BestQualityDoublesTheRateAndReportsTheStageLatency)
{
    for (bool bestQuality : {false, true})
    {
        const QualitySwitches quality(bestQuality);
        auto fx = prepared();
        fx->followSwitches(&quality);
        runMonoLeft(*fx, std::vector<float>(128, 0.0f));
        EXPECT_EQ(fx->latencySamples() > 0, bestQuality);
        // The band lies at the same frequencies at either rate.
        auto low = prepared();
        low->followSwitches(&quality);
        EXPECT_GT(toneGainDb(*fx, 1400.0, 48000.0, 0.001f) - toneGainDb(*low, 200.0, 48000.0, 0.001f), 20.0);
    }
}

TEST(Megaphone, SwitchingMonoOnTheSameSignalOnBothSidesChangesNothing)
{
    // Guards the right chain's hand-over: it rests while Mono is on and must pick up the left one's state
    // when Mono goes off. With the same signal on both sides the mono sum is that signal, so switching
    // Mono every few blocks gives what Mono off all along gives, bit for bit.
    for (bool bestQuality : {false, true})
    {
        const QualitySwitches quality(bestQuality);
        auto switching = prepared(), steady = prepared();
        switching->followSwitches(&quality);
        steady->followSwitches(&quality);
        steady->setParam(Megaphone::mono, 0.0f);
        const auto in = Signals::noise(48000, 0.3f);
        constexpr int block = 128;
        for (int from = 0, blockIndex = 0; from < (int) in.size(); from += block, ++blockIndex)
        {
            switching->setParam(Megaphone::mono, (blockIndex / 5) % 2 == 0 ? 1.0f : 0.0f);
            std::vector<float> a(in.begin() + from, in.begin() + from + block), b = a, c = a, d = a;
            switching->run(a.data(), b.data(), nullptr, nullptr, block);
            steady->run(c.data(), d.data(), nullptr, nullptr, block);
            for (int i = 0; i < block; ++i)
            {
                ASSERT_EQ(a[(size_t) i], c[(size_t) i]) << "left, sample " << from + i;
                ASSERT_EQ(b[(size_t) i], d[(size_t) i]) << "right, sample " << from + i;
            }
        }
    }
}
