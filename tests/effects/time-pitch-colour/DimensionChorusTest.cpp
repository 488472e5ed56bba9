#include <gtest/gtest.h>

#include "effects/time-pitch-colour/DimensionChorus.h"
#include "support/ModulationMeasure.h"

#include <cmath>
#include <vector>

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

namespace
{
/** The Wide Chorus written out sample by sample with a sine of each voice's phase in every sample and
    the C library's tanh: the exact form the effect's turned sines and run curve stand in for. */
Stereo exactWideChorus(int mode, float width, float mix, std::vector<float> left, std::vector<float> right)
{
    constexpr double rate = 48000.0, twoPi = 6.283185307179586;
    constexpr int voicesOf[8] = {0b0000, 0b0001, 0b0010, 0b0100, 0b1000, 0b1001, 0b1010, 0b1100};
    const int n = 4 + (int) (0.03 * rate);
    std::vector<float> lineL((size_t) n), lineR((size_t) n);
    Biquad lowL, lowR;
    lowL.setCoefficients(BiquadDesign::pass(false, 9000.0, rate, BiquadDesign::butterworthQ));
    lowR.setCoefficients(BiquadDesign::pass(false, 9000.0, rate, BiquadDesign::butterworthQ));
    double phase[4] = {};
    int write = 0;
    auto read = [n](const std::vector<float>& line, double position)
    {
        while (position < 0.0)
            position += n;
        const int i = (int) position % n;
        const float t = (float) (position - std::floor(position));
        return line[(size_t) i] + (line[(size_t) ((i + 1) % n)] - line[(size_t) i]) * t;
    };
    for (size_t i = 0; i < left.size(); ++i)
    {
        const float inL = left[i], inR = right[i];
        lineL[(size_t) write] = inL;
        lineR[(size_t) write] = inR;
        float sumL = 0.0f, sumR = 0.0f;
        int count = 0;
        for (int k = 0; k < 4; ++k)
        {
            if ((voicesOf[mode] & (1 << k)) == 0)
                continue;
            const auto& v = DimensionChorus::voiceTable[k];
            phase[k] += twoPi * v.rateHz / rate;
            if (phase[k] > twoPi)
                phase[k] -= twoPi;
            const double g = std::sin(phase[k]);
            sumL += read(lineL, write - (v.depthMs * g + v.delayMs) * 48.0);
            sumR += read(lineR, write - (-v.depthMs * g + v.delayMs) * 48.0);
            ++count;
        }
        const float norm = 1.0f / std::sqrt((float) count);
        const float yL = std::tanh(lowL.processSample(sumL * norm));
        const float yR = std::tanh(lowR.processSample(sumR * norm));
        const float mid = (yL + yR) * 0.5f, side = (yL - yR) * 0.5f * width;
        left[i] = inL * (1.0f - mix / 2.0f) + (mid + side) * mix;
        right[i] = inR * (1.0f - mix / 2.0f) + (mid - side) * mix;
        write = write + 1 >= n ? 0 : write + 1;
    }
    return {std::move(left), std::move(right)};
}

/** Level of the difference of two signals against the level of the first, in dB. */
double differenceDb(const std::vector<float>& reference, const std::vector<float>& other)
{
    std::vector<float> difference(reference.size());
    for (size_t i = 0; i < reference.size(); ++i)
        difference[i] = other[i] - reference[i];
    const int length = (int) reference.size();
    return Signals::db(Signals::rms(difference, 0, length) / Signals::rms(reference, 0, length));
}
} // namespace

TEST(DimensionChorus, TurnedSinesAndTheRunTanhStayWithinMinus120DbOfTheExactFormOnMusic)
{
    // Twenty seconds of two tones, a sweep of noise and a loud passage that drives the soft clipper,
    // in blocks of 128 and of an odd 77, every mode with voices: the effect turns each voice's sine on
    // from the block's exact value and clips softly by a run curve, where the exact form takes the sine
    // of every sample and the library's tanh.
    constexpr int length = 48000 * 20;
    auto left = Signals::sine(220.0, 48000.0, length, 0.3f),
         right = Signals::sine(331.0, 48000.0, length, 0.3f);
    const auto noiseL = Signals::noise(length, 0.2f, 7u), noiseR = Signals::noise(length, 0.2f, 8u);
    for (int i = 0; i < length; ++i)
    {
        const float loud = i > length / 2 && i < length / 2 + 48000 ? 4.0f : 1.0f;
        left[(size_t) i] = (left[(size_t) i] + noiseL[(size_t) i]) * loud;
        right[(size_t) i] = (right[(size_t) i] + noiseR[(size_t) i]) * loud;
    }
    for (int mode = 1; mode <= 7; ++mode)
        for (int block : {128, 77})
        {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", blocks of " << block);
            auto fx = prepared<DimensionChorus>(48000, {{DimensionChorus::mode, (float) mode},
                                                        {DimensionChorus::width, 80},
                                                        {DimensionChorus::mix, 70}});
            const auto out = run(*fx, left, right, 48000, block);
            const auto exact = exactWideChorus(mode, 0.8f, 0.7f, left, right);
            EXPECT_LT(differenceDb(exact.left, out.left), -120.0);
            EXPECT_LT(differenceDb(exact.right, out.right), -120.0);
        }
}
