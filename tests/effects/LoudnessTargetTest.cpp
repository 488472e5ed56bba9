/*
 * Feeds tones, noise and silence to a loudness-following gain and reads the results from its
 * atomic meters. These tests use gainReductionDb as a measured loudness, liveMeters[1] as the gain
 * in dB, liveMeters[2] as the loudness of the input and liveMeters[3] as the reduction made at the
 * ceiling. Setting the range to 0 fixes the gain, which lets a test look at the measurement or the
 * ceiling alone.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/LoudnessTarget.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "support/LoudnessSignals.h"
#include "support/Signals.h"

namespace
{
std::unique_ptr<LoudnessTarget> preparedTarget(double rate)
{
    auto fx = std::make_unique<LoudnessTarget>();
    fx->prepare(rate, 512);
    return fx;
}

// Adds nothing to the base class but a name, to which the list of rates is bound.
class LoudnessTargetAtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P(LoudnessTargetAtRate, MeasuresTheSameShortTermLoudnessAsTheMeterSuite)
{
    // Guards against the two measuring with different filters: they once read 0.04 dB apart.
    const double rate = GetParam();
    auto target = preparedTarget(rate);
    target->setParam(LoudnessTarget::range, 0.0f); // a fixed gain, so the output is the input
    MeterSuite suite;
    suite.prepare(rate, 512);
    auto programme = LoudnessSignals::tones({{-18, 4}, {-30, 2}, {-12, 3}}, rate);
    // The noise spreads energy over the whole spectrum, so filters that agree at the tone's
    // frequency but differ elsewhere still show up.
    const auto noise = Signals::noise((int) programme.size(), 0.05f);
    for (size_t i = 0; i < programme.size(); ++i)
        programme[i] += noise[i];
    // Both effects work in place, so each needs its own buffer of the same input.
    auto copy = programme;
    float worst = 0.0f;
    int compared = 0;
    const int block = (int) std::lround(rate * 0.1); // compare right after each loudness block closes
    for (long at = 0; at + block <= (long) programme.size(); at += block)
    {
        target->run(programme.data() + at, programme.data() + at, nullptr, nullptr, block);
        suite.run(copy.data() + at, copy.data() + at, nullptr, nullptr, block);
        worst = std::max(worst, std::abs(target->gainReductionDb.load() - suite.shortTermLufs.load()));
        ++compared;
    }
    // Nine seconds in steps of 0.1 s make 90 comparisons; the count shows that the loop really
    // ran.
    EXPECT_GT(compared, 80);
    EXPECT_LT(worst, 0.01f);
    // The last segment is 3 s at -12 dBFS, as long as the short-term window, so the earlier levels
    // no longer count.
    EXPECT_NEAR(target->gainReductionDb.load(), -12.0f, 1.5f);
}

TEST_P(LoudnessTargetAtRate, GainMovesTowardTheTargetWithinTheRange)
{
    const double rate = GetParam();
    struct Case
    {
        float inputDbfs, targetLufs, rangeDb, expectedGain;
    };
    // The gain is target minus input, limited to the range: -30 toward -16 needs +14 and gets 12,
    // while -6 toward -16 needs -10 and gets -6. The other two stay inside the range.
    for (const Case c :
         {Case{-30, -16, 12, 12}, Case{-26, -16, 12, 10}, Case{-6, -16, 6, -6}, Case{-10, -14, 12, -4}})
    {
        SCOPED_TRACE(testing::Message() << c.inputDbfs << " dBFS toward " << c.targetLufs);
        auto fx = preparedTarget(rate);
        fx->setParam(LoudnessTarget::speed, 2.0f);
        fx->setParam(LoudnessTarget::target, c.targetLufs);
        fx->setParam(LoudnessTarget::range, c.rangeDb);
        fx->setParam(LoudnessTarget::ceiling, 0.0f);
        // Six seconds are more than ten time constants at this speed, so the gain has settled.
        auto tone = LoudnessSignals::tones({{c.inputDbfs, 6}}, rate);
        LoudnessSignals::feed(*fx, tone);
        EXPECT_NEAR(fx->liveMeters[1].load(), c.expectedGain, 0.1f);
        // The reading is taken ahead of the gain: in the first case the output would be 12 dB
        // louder.
        EXPECT_NEAR(fx->liveMeters[2].load(), c.inputDbfs, 0.1f); // a sine's loudness equals its peak level
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, LoudnessTargetAtRate, testing::Values(44100.0, 48000.0, 96000.0));

TEST(LoudnessTarget, FastSpeedFollowsWithHalfASecondAfterTheFirst400Milliseconds)
{
    auto fx = preparedTarget(48000.0);
    fx->setParam(LoudnessTarget::speed, 2.0f);
    fx->setParam(LoudnessTarget::ceiling, 0.0f);
    std::vector<float> gains; // per 10 ms
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-26, 2}}, 48000.0), 480,
                          [&](long) { gains.push_back(fx->liveMeters[1].load()); });
    // Blocks of 480 samples are 10 ms, so this entry falls just before the 400 ms mark and entry
    // 89 about one time constant of 500 ms after it, where 6.3 dB is expected.
    EXPECT_EQ(gains[38], 0.0f); // held while the first four blocks fill
    // Desired +10 dB; after one time constant 63 % of it.
    EXPECT_NEAR(gains[89], 10.0f * (1.0f - std::exp(-1.0f)), 0.3f);
}

TEST(LoudnessTarget, GainHoldsBelowTheGateAndInSilence)
{
    auto fx = preparedTarget(48000.0);
    fx->setParam(LoudnessTarget::speed, 2.0f);
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-26, 1.5}}, 48000.0));
    const float reached = fx->liveMeters[1].load();
    // The gain must be well away from 0, or holding it could not be told from dropping back to 0.
    ASSERT_GT(reached, 5.0f);
    // Below the -50 LUFS gate: once the 400 ms momentary window has let go of the louder tone, the gain
    // stands still.
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-60, 0.5}}, 48000.0));
    const float held = fx->liveMeters[1].load();
    // The gain still rises for a moment, because the louder tone has not yet left the momentary
    // window.
    EXPECT_GT(held, reached);
    LoudnessSignals::feed(*fx, LoudnessSignals::tones({{-60, 3}}, 48000.0));
    EXPECT_FLOAT_EQ(fx->liveMeters[1].load(), held);
    LoudnessSignals::feed(*fx, std::vector<float>(48000, 0.0f));
    EXPECT_FLOAT_EQ(fx->liveMeters[1].load(), held);
    EXPECT_EQ(fx->liveMeters[2].load(), -70.0f);

    // An effect that has heard nothing but silence has no gain to hold and must stay at 0 dB.
    auto silent = preparedTarget(48000.0);
    LoudnessSignals::feed(*silent, std::vector<float>(48000 * 2, 0.0f));
    EXPECT_EQ(silent->gainReductionDb.load(), -70.0f);
    EXPECT_EQ(silent->liveMeters[1].load(), 0.0f);
}

TEST(LoudnessTarget, CeilingHoldsPeaksFromTheVerySampleAndReportsTheReduction)
{
    // Also guards against the limiter's return lifting a sample just over the ceiling.
    auto fx = preparedTarget(48000.0);
    // With the gain fixed at 0 dB, any change in level comes from the ceiling.
    fx->setParam(LoudnessTarget::range, 0.0f);
    fx->setParam(LoudnessTarget::ceiling, -6.0f);
    const auto tone = Signals::sine(997.0, 48000.0, 4800, 1.0f);
    auto left = tone, right = tone;
    fx->run(left.data(), right.data(), nullptr, nullptr, (int) left.size());
    // The peak is taken from sample 0, so an attack that let the first crest through would fail.
    EXPECT_LE(Signals::peak(left, 0, (int) left.size()), std::pow(10.0f, -6.0f / 20.0f) + 1e-6f);
    EXPECT_NEAR(fx->liveMeters[3].load(), -6.0f, 0.05f);
    // A quiet tone is left alone.
    auto quiet = Signals::sine(997.0, 48000.0, 4800, 0.1f);
    auto quietCopy = quiet;
    auto fresh = preparedTarget(48000.0);
    fresh->setParam(LoudnessTarget::range, 0.0f);
    fresh->run(quiet.data(), quietCopy.data(), nullptr, nullptr, 4800);
    EXPECT_EQ(fresh->liveMeters[3].load(), 0.0f);
    EXPECT_NEAR(Signals::peak(quiet, 0, 4800), 0.1f, 1e-4f);
}
