#include <gtest/gtest.h>

#include "effects/framework/KWeighting.h"
#include "effects/framework/TruePeakHistory.h"
#include "platform/CpuFeatures.h"
#include "support/Signals.h"

#include <algorithm>
#include <complex>
#include <numbers>

TEST(KWeighting, At48kHzTheDesignsAreThePublishedFilterTables)
{
    KWeighting k;
    k.design(48000.0);
    const auto& s = k.shelfDesign();
    EXPECT_NEAR(s.b0, 1.53512485958697, 1e-12);
    EXPECT_NEAR(s.b1, -2.69169618940638, 1e-12);
    EXPECT_NEAR(s.b2, 1.19839281085285, 1e-12);
    EXPECT_NEAR(s.a1, -1.69065929318241, 1e-12);
    EXPECT_NEAR(s.a2, 0.73248077421585, 1e-12);
    const auto& h = k.highPassDesign();
    EXPECT_EQ(h.b0, 1.0);
    EXPECT_EQ(h.b1, -2.0);
    EXPECT_EQ(h.b2, 1.0);
    EXPECT_NEAR(h.a1, -1.99004745483398, 1e-12);
    EXPECT_NEAR(h.a2, 0.99007225036621, 1e-12);
}

namespace
{
class KWeightingAtRate : public testing::TestWithParam<double>
{
};

/** The gain in dB of the published 48 kHz filter tables at a frequency. */
double publishedGainDb(double frequency)
{
    auto section = [frequency](double b0, double b1, double b2, double a1, double a2)
    {
        const std::complex<double> z = std::polar(1.0, 2.0 * std::numbers::pi * frequency / 48000.0);
        const auto zi = 1.0 / z;
        return std::abs((b0 + b1 * zi + b2 * zi * zi) / (1.0 + a1 * zi + a2 * zi * zi));
    };
    return Signals::db(
        section(1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585) *
        section(1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621));
}
} // namespace

TEST_P(KWeightingAtRate, WeighsSinesAsThePublishedCurveAtEveryRate)
{
    // Gains read from sines through the filter designed for the rate, against the curve of the
    // published 48 kHz tables: deep bass cut, the top lifted by about 4 dB.
    const double rate = GetParam();
    for (double frequency : {20.0, 40.0, 100.0, 1000.0, 3000.0, 10000.0})
    {
        SCOPED_TRACE(frequency);
        KWeighting k;
        k.design(rate);
        const int n = (int) rate * 2;
        const auto in = Signals::sine(frequency, rate, n, 0.5f);
        std::vector<float> out((size_t) n);
        for (int i = 0; i < n; ++i)
            out[(size_t) i] = (float) k.process(in[(size_t) i]);
        const double gain = Signals::rms(out, n / 2, n / 2) / Signals::rms(in, n / 2, n / 2);
        EXPECT_NEAR(Signals::db(gain), publishedGainDb(frequency), 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, KWeightingAtRate, testing::Values(44100.0, 48000.0, 96000.0));

TEST(TruePeakHistory, AnImpulseComesOutEightPushesLaterWithItsRingingAround)
{
    TruePeakHistory history;
    std::vector<float> out;
    out.push_back(history.push(1.0f));
    for (int i = 0; i < 16; ++i)
        out.push_back(history.push(0.0f));
    EXPECT_FLOAT_EQ(out[8], 1.0f);
    for (int i = 0; i < 17; ++i)
        if (i != 8)
            EXPECT_LT(out[(size_t) i], 0.95f) << i;
    EXPECT_GT(out[7], 0.1f); // the interpolated points next to the impulse see it
    EXPECT_EQ(out[16], 0.0f);
}

TEST(TruePeakHistory, AQuarterRateSineOffItsCrestReadsItsTruePeak)
{
    TruePeakHistory history;
    const auto tone = Signals::sine(12000.0, 48000.0, 256, 1.0f, 3.14159265358979 / 4);
    float peak = 0.0f;
    for (int i = 0; i < 256; ++i)
    {
        const float p = history.push(tone[(size_t) i]);
        if (i > 64)
            peak = std::max(peak, p);
    }
    EXPECT_NEAR(Signals::peak(tone, 0, 256), 0.7071f, 1e-3f);
    EXPECT_NEAR(peak, 1.0f, 0.03f);
}

TEST(TruePeakHistory, SilenceReadsZeroAndTheFirstPushesReadTheZeroedStart)
{
    TruePeakHistory history;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(history.push(0.0f), 0.0f) << i;

    // The first fifteen calls read the zeros of the start: a fresh history answers a programme exactly as
    // one that has just been cleared after other sound.
    const auto noise = Signals::noise(15, 0.8f);
    TruePeakHistory fresh, used;
    for (float x : Signals::noise(100, 1.0f, 7u))
        used.push(x);
    used.clear();
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(fresh.push(noise[(size_t) i]), used.push(noise[(size_t) i])) << i;
}

// Guards against the four- and eight-lane forms drifting apart: a meter must read the same either way.
TEST(TruePeakHistory, TheWideAndThePlainFormReadTheSameBits)
{
    const bool before = CpuFeatures::wideKernels();
    const auto noise = Signals::noise(4000, 0.9f, 99u);
    TruePeakHistory wide, plain;
    std::vector<float> wideReads, plainReads;
    CpuFeatures::allowWideKernels(true);
    for (float x : noise)
        wideReads.push_back(wide.push(x));
    CpuFeatures::allowWideKernels(false);
    for (float x : noise)
        plainReads.push_back(plain.push(x));
    CpuFeatures::allowWideKernels(before);
    EXPECT_EQ(wideReads, plainReads);
    // Not trivially equal: the estimate rises above the sample peak of the noise somewhere.
    EXPECT_GT(*std::max_element(plainReads.begin(), plainReads.end()), Signals::peak(noise, 0, 4000));
}

// Guards against the stereo form of the weighting reading differently from the single channel one.
TEST(KWeightingStereo, EachChannelReadsTheSameBitsAsItsOwnFilter)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
    {
        KWeighting left, right;
        left.design(rate);
        right.design(rate);
        KWeightingStereo pair;
        pair.design(rate);
        const auto l = Signals::noise(3000, 0.7f, 3u);
        const auto r = Signals::sine(997.0, rate, 3000, 0.5f);
        int same = 0;
        for (size_t i = 0; i < l.size(); ++i)
        {
            double wl, wr;
            pair.process(l[i], r[i], wl, wr);
            same += wl == left.process(l[i]) && wr == right.process(r[i]) ? 1 : 0;
        }
        EXPECT_EQ(same, 3000) << rate;
    }
}
