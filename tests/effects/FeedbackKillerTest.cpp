#include <gtest/gtest.h>

#include "effects/dynamics-eq/FeedbackKiller.h"
#include "support/Signals.h"

#include <numbers>

namespace
{
std::unique_ptr<FeedbackKiller> preparedKiller(double rate)
{
    auto fx = std::make_unique<FeedbackKiller>();
    fx->prepare(rate, 512);
    return fx;
}

/** Programme material (noise and a steady 440 Hz note) with a tone that builds up like feedback: from
    -60 dBFS, 40 dB per second, up to -12 dBFS, then held there. */
std::vector<float> programmeWithRinging(double rate, double ringHz, double seconds)
{
    const int n = (int) (rate * seconds);
    auto out = Signals::noise(n, 0.03f);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double ringDb = std::min(-60.0 + 40.0 * t, -12.0);
        out[(size_t) i] +=
            (float) (0.1 * std::sin(2.0 * std::numbers::pi * 440.0 * t) +
                     std::pow(10.0, ringDb / 20.0) * std::sin(2.0 * std::numbers::pi * ringHz * t));
    }
    return out;
}

void runBlocks(InsertEffect& fx, std::vector<float>& left, std::vector<float>& right, int block = 256)
{
    for (int at = 0; at < (int) left.size(); at += block)
    {
        const int n = std::min(block, (int) left.size() - at);
        fx.run(left.data() + at, right.data() + at, nullptr, nullptr, n);
    }
}

class FeedbackKillerAtRate : public testing::TestWithParam<double>
{
};
} // namespace

TEST_P(FeedbackKillerAtRate, FindsAndNotchesARingingToneInProgrammeAndReleasesIt)
{
    const double rate = GetParam();
    const double ringHz = 2345.0;
    auto fx = preparedKiller(rate);
    fx->setParam(FeedbackKiller::release, 2.0f);
    const auto in = programmeWithRinging(rate, ringHz, 3.0);
    auto left = in, right = in;
    runBlocks(*fx, left, right);

    ASSERT_EQ(fx->gainReductionDb.load(), 1.0f); // one notch, and not on the steady note
    const double binWidth = rate / 2048.0;
    EXPECT_NEAR(fx->liveMeters[1].load(), ringHz, binWidth * 0.5);
    // The held ringing comes out about Depth (12 dB) lower; the note passes.
    const int last = (int) (rate * 0.5), from = (int) in.size() - last;
    const double cut = Signals::db(Signals::amplitudeAt(left, ringHz, rate, from, last) /
                                   Signals::amplitudeAt(in, ringHz, rate, from, last));
    EXPECT_LT(cut, -9.0);
    EXPECT_NEAR(Signals::db(Signals::amplitudeAt(left, 440.0, rate, from, last) / 0.1), 0.0, 0.5);

    // The ringing stops: after Release seconds without confirmation the notch goes.
    auto quiet = Signals::noise((int) (rate * 2.5), 0.03f, 4u);
    auto quietRight = quiet;
    runBlocks(*fx, quiet, quietRight);
    EXPECT_EQ(fx->gainReductionDb.load(), 0.0f);
    EXPECT_EQ(fx->liveMeters[1].load(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Rates, FeedbackKillerAtRate, testing::Values(44100.0, 48000.0, 96000.0));

TEST(FeedbackKiller, ARemovedNotchFadesOutInsteadOfClicking)
{
    // Guards against a removed notch stopping at once: the tone it cut would jump by Depth in one
    // sample. The ringing is held steady after it was caught, so nothing confirms the notch and it is
    // released while the tone still sounds; Clear All removes a second one the same way.
    for (const bool byClear : {false, true})
    {
        SCOPED_TRACE(byClear ? "Clear All" : "release");
        const double rate = 48000.0, ringHz = 1500.0;
        auto fx = preparedKiller(rate);
        fx->setParam(FeedbackKiller::release, 2.0f);
        fx->setParam(FeedbackKiller::depth, 24.0f);
        const int n = (int) (rate * 4.0);
        std::vector<float> in((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const double t = i / rate;
            in[(size_t) i] = (float) (std::pow(10.0, std::min(-60.0 + 60.0 * t, -6.0) / 20.0) *
                                      std::sin(2.0 * std::numbers::pi * ringHz * t));
        }
        auto left = in, right = in;
        const int caughtBy = (int) (rate * 1.2);
        if (!byClear)
            runBlocks(*fx, left, right, 256);
        else
        {
            fx->setParam(FeedbackKiller::hold, 1.0f);
            int at = 0;
            for (; at < caughtBy; at += 256)
                fx->run(left.data() + at, right.data() + at, nullptr, nullptr, 256);
            ASSERT_GE(fx->gainReductionDb.load(), 1.0f);
            for (; at < (int) (rate * 2.0); at += 256)
                fx->run(left.data() + at, right.data() + at, nullptr, nullptr, 256);
            fx->setParam(FeedbackKiller::clearAll, 1.0f);
            for (; at + 256 <= n; at += 256)
                fx->run(left.data() + at, right.data() + at, nullptr, nullptr, 256);
            EXPECT_EQ(fx->getParam(FeedbackKiller::clearAll), 0.0f);
        }
        EXPECT_EQ(fx->gainReductionDb.load(), 0.0f);

        // The cut's depth per millisecond from the moment the tone is steady: it goes from -24 dB back
        // to 0 dB, and no millisecond may jump by more than a few dB.
        const int steadyFrom = (int) (rate * 1.2), ms = (int) (rate / 1000);
        double worstStep = 0.0, deepest = 0.0, previous = 0.0;
        bool first = true;
        for (int at = steadyFrom; at + ms <= n - 256; at += ms)
        {
            const double gain = Signals::db(Signals::amplitudeAt(left, ringHz, rate, at, ms) /
                                            Signals::amplitudeAt(in, ringHz, rate, at, ms));
            deepest = std::min(deepest, gain);
            if (!first)
                worstStep = std::max(worstStep, std::abs(gain - previous));
            previous = gain;
            first = false;
        }
        EXPECT_LT(deepest, -12.0);
        EXPECT_NEAR(previous, 0.0, 0.5);
        EXPECT_LT(worstStep, 4.0);
    }
}

TEST(FeedbackKiller, ASteadyProminentToneIsNotchedOnlyAtHighSensitivity)
{
    struct Case
    {
        float sensitivity;
        float notches;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}})
    {
        SCOPED_TRACE(c.sensitivity);
        auto fx = preparedKiller(48000.0);
        fx->setParam(FeedbackKiller::sensitivity, c.sensitivity);
        auto tone = Signals::sine(3000.0, 48000.0, 48000, 0.5f);
        auto right = tone;
        runBlocks(*fx, tone, right);
        EXPECT_EQ(fx->gainReductionDb.load(), c.notches);
    }
}

TEST(FeedbackKiller, HoldKeepsNotchesAndABlockWithoutNotchesPassesUnchanged)
{
    auto fx = preparedKiller(48000.0);
    fx->setParam(FeedbackKiller::release, 2.0f);
    fx->setParam(FeedbackKiller::hold, 1.0f);
    auto in = programmeWithRinging(48000.0, 800.0, 2.0);
    auto right = in;
    runBlocks(*fx, in, right);
    ASSERT_EQ(fx->gainReductionDb.load(), 1.0f);
    auto quiet = std::vector<float>(48000 * 3, 0.0f);
    auto quietRight = quiet;
    runBlocks(*fx, quiet, quietRight);
    EXPECT_EQ(fx->gainReductionDb.load(), 1.0f);

    auto fresh = preparedKiller(48000.0);
    const auto noise = Signals::noise(1000, 0.5f);
    auto l = noise, r = noise;
    fresh->run(l.data(), r.data(), nullptr, nullptr, 1000); // no hop reached, no notch
    EXPECT_EQ(l, noise);
}
