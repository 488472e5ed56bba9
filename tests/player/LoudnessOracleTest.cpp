/*
 * Measures generated audio with LoudnessMeter and PeakMeter and holds the results against
 * libebur128 as an independent reference. programme() makes interleaved samples, which go to the
 * two meters frame by frame and to the library in one call. The cases vary the sample rate, the
 * number of channels and the seed.
 */
#include <gtest/gtest.h>

#include <ebur128.h>

#include "player/Loudness.h"

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double twoPi = 6.28318530717958647692;

/** A test programme: a noise bed under a two-tone melody whose level steps every few seconds, with a
    quiet stretch the relative gate drops, as music has. */
std::vector<float> programme(double rate, int channels, double seconds, unsigned seed)
{
    // A fixed seed gives the same noise on every run, so a failing case can be repeated.
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    const auto frames = (size_t) (seconds * rate);
    std::vector<float> samples(frames * (size_t) channels);
    float low = 0.0f;
    for (size_t i = 0; i < frames; ++i)
    {
        const double t = (double) i / rate;
        // Each level lasts 3 seconds and the four repeat every 12, so 24 seconds hold two rounds.
        // At 7 seconds, for example, 7 / 3 gives section 2, the quiet one at 0.02.
        const int section = (int) (t / 3.0) % 4;
        const double levels[] = {0.25, 0.5, 0.02, 0.7};
        low = 0.97f * low + 0.03f * noise(random); // a darker noise, weighted towards the bass
        const double tones = 0.6 * std::sin(twoPi * 220.0 * t) + 0.3 * std::sin(twoPi * 3520.0 * t + 0.7);
        for (int c = 0; c < channels; ++c)
        {
            const double side = c == 0 ? 1.0 : 0.6;
            // The low noise is shared by the channels, while the white noise is drawn anew for
            // each, so the channels differ in more than level.
            samples[i * (size_t) channels + (size_t) c] =
                (float) (levels[section] * (side * tones + 0.4 * low + 0.05 * noise(random)));
        }
    }
    return samples;
}
} // namespace

TEST(LoudnessOracle, IntegratedLoudnessAndTruePeakAgreeWithLibebur128)
{
    const struct
    {
        double rate;
        int channels;
        unsigned seed;
    } cases[] = {{48000.0, 2, 1}, {44100.0, 2, 2}, {48000.0, 1, 3}, {96000.0, 2, 4}};
    for (const auto& c : cases)
    {
        const auto samples = programme(c.rate, c.channels, 24.0, c.seed);
        const size_t frames = samples.size() / (size_t) c.channels;

        PlayerLib::LoudnessMeter loudness(c.rate, c.channels);
        PlayerLib::PeakMeter peak(c.channels);
        for (size_t i = 0; i < frames; ++i)
        {
            loudness.addFrame(samples.data() + i * (size_t) c.channels);
            peak.addFrame(samples.data() + i * (size_t) c.channels);
        }

        // Both modes have to be asked for at the start: the global loudness needs one and the true
        // peak the other.
        auto* oracle = ebur128_init((unsigned) c.channels, (unsigned long) c.rate,
                                    EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
        ASSERT_NE(oracle, nullptr);
        if (c.channels == 1)
            ebur128_set_channel(oracle, 0, EBUR128_LEFT); // a mono song counts once, as in the meter
        ASSERT_EQ(ebur128_add_frames_float(oracle, samples.data(), frames), EBUR128_SUCCESS);
        double expectedLufs = 0.0, expectedPeak = 0.0;
        ASSERT_EQ(ebur128_loudness_global(oracle, &expectedLufs), EBUR128_SUCCESS);
        // The library gives a peak for each channel and PeakMeter a single one, so the highest
        // channel is the one to compare.
        for (unsigned ch = 0; ch < (unsigned) c.channels; ++ch)
        {
            double p = 0.0;
            ASSERT_EQ(ebur128_true_peak(oracle, ch, &p), EBUR128_SUCCESS);
            expectedPeak = std::max(expectedPeak, p);
        }
        ebur128_destroy(&oracle);

        EXPECT_NEAR(loudness.integratedLufs(), expectedLufs, 0.1) << c.rate << " Hz, " << c.channels << " ch";
        // libebur128 gives the peak as a linear amplitude with 1.0 at full scale, hence the
        // logarithm: 0.5 would be about -6.02 dB.
        EXPECT_NEAR(peak.peakDb(), 20.0 * std::log10(expectedPeak), 0.2)
            << c.rate << " Hz, " << c.channels << " ch";
    }
}
