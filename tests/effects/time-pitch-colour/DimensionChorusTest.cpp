#include <gtest/gtest.h>

#include "effects/time-pitch-colour/DimensionChorus.h"
#include "support/ModulationMeasure.h"

using namespace ModulationMeasure;

namespace
{
constexpr int spacing = 960; // 20 ms between clicks, beyond the longest voice delay of 10.3 ms

} // namespace

TEST(DimensionChorus, ModeOffLeavesTheAudioAlone)
{
    {
        DimensionChorus unprepared; // no lines yet
        const auto tone = Signals::sine(440.0, 48000.0, 1000);
        EXPECT_EQ(run(unprepared, tone, tone, 48000).left, tone);
    }
    auto fx = prepared<DimensionChorus>(48000, {{DimensionChorus::mode, 0}});
    const auto noise = Signals::noise(4800, 0.5f);
    const auto out = run(*fx, noise, Signals::noise(4800, 0.5f, 99), 48000);
    EXPECT_EQ(out.left, noise);
    EXPECT_EQ(out.right, Signals::noise(4800, 0.5f, 99));
}

TEST(DimensionChorus, EachVoiceSweepsTheSidesInOppositeDirectionsAtItsOwnRate)
{
    // Width 100 and Mix 100 with the dry half removed again: the wet left and right sides alone.
    for (int voice = 0; voice < DimensionChorus::voiceCount; ++voice)
    {
        const auto& v = DimensionChorus::voiceTable[voice];
        auto fx = prepared<DimensionChorus>(
            48000, {{DimensionChorus::mode, (float) (voice + 1)}, {DimensionChorus::mix, 100}});
        // Small clicks keep the soft clipper in its linear part.
        auto clicks = clickTrain((int) (48000 * (1.0 + 3.0 / v.rateHz)), spacing);
        for (auto& x : clicks)
            x *= 0.1f;
        auto out = run(*fx, clicks, clicks, 48000);
        for (size_t i = 0; i < clicks.size(); ++i)
        {
            out.left[i] -= clicks[i] * 0.5f;
            out.right[i] -= clicks[i] * 0.5f;
        }
        const auto left = clickDelays(out.left, spacing), right = clickDelays(out.right, spacing);
        const double clicksPerSecond = 48000.0 / spacing;
        EXPECT_NEAR(cycleRate(left, clicksPerSecond), v.rateHz, v.rateHz * 0.01) << voice;
        // The 9 kHz low-pass adds its own small delay to both sides alike: a Butterworth section's group
        // delay at low frequencies is sqrt 2 / (2 pi 9 kHz), 1.2 samples.
        const double lowPassDelay = 0.5 * (maxOf(left) + minOf(left)) - v.delayMs * 48.0;
        EXPECT_NEAR(lowPassDelay, 1.2, 0.3) << voice;
        EXPECT_NEAR((maxOf(left) - minOf(left)) / 48.0, 2 * v.depthMs, 0.02) << voice;
        for (size_t k = 0; k < left.size(); ++k)
            EXPECT_NEAR(left[k] + right[k], 2 * (v.delayMs * 48.0 + lowPassDelay), 1.0) << voice << " " << k;
    }
}

TEST(DimensionChorus, TwoVoicesAddByTheirRootAndWidthZeroMakesTheWetSidesEqual)
{
    // A quiet 10 Hz tone: voices 1 and 4 (6 and 9 ms) reach it 10.8 degrees apart, so the two add to
    // 2 cos 5.4 degrees of one, divided by sqrt 2.
    const auto tone = Signals::sine(10, 48000, 96000, 0.05f);
    auto one = prepared<DimensionChorus>(48000, {{DimensionChorus::mode, 1}, {DimensionChorus::mix, 100}});
    auto two =
        prepared<DimensionChorus>(48000, {{DimensionChorus::mode, 5}, {DimensionChorus::mix, 100}}); // "1+4"
    auto wetOf = [&](DimensionChorus& fx)
    {
        auto out = run(fx, tone, tone, 48000);
        for (size_t i = 0; i < tone.size(); ++i)
            out.left[i] -= tone[i] * 0.5f;
        return Signals::amplitudeAt(out.left, 10, 48000, 48000, 48000);
    };
    const double apart = 2 * 3.14159265 * 10 * 0.003;
    EXPECT_NEAR(Signals::db(wetOf(*two) / wetOf(*one)), Signals::db(2 * std::cos(apart / 2) / std::sqrt(2.0)),
                0.1);

    // Left input only, Width 0: the wet signal is the same on both sides, so only the dry half differs.
    auto narrow = prepared<DimensionChorus>(
        48000, {{DimensionChorus::mode, 3}, {DimensionChorus::width, 0}, {DimensionChorus::mix, 100}});
    const std::vector<float> silence(tone.size(), 0.0f);
    const auto out = run(*narrow, tone, silence, 48000);
    for (size_t i = 0; i < tone.size(); i += 101)
        EXPECT_NEAR(out.left[i] - out.right[i], tone[i] * 0.5f, 1e-6f) << i;
    EXPECT_GT(Signals::amplitudeAt(out.right, 10, 48000, 48000, 48000), 0.02);
}
