#include <gtest/gtest.h>

#include "effects/framework/FourTimesOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
bool sameBits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
} // namespace

TEST(FourTimesOversampler, GivesTheFrameworksOversamplingToTheBit)
{
    // Ten channels of tones and noise, each its own, in chunks of changing length up to the largest,
    // the oversampled samples driven through a curve in place as a drive effect does; then a fade into
    // silence that leaves the filters' memories small enough to be set to zero, and a reset mid-way.
    constexpr int channels = 10, maxBlock = 96;
    juce::dsp::Oversampling<float> framework(
        channels, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
    framework.initProcessing((size_t) maxBlock);
    FourTimesOversampler ours;
    ours.prepare(channels, maxBlock);
    EXPECT_EQ(ours.latencyInSamples(), framework.getLatencyInSamples());

    std::vector<std::vector<float>> theirs(channels, std::vector<float>(maxBlock)),
        mine(channels, std::vector<float>(maxBlock));
    std::uint32_t seed = 99u;
    double t = 0.0;
    int compared = 0;
    const int lengths[] = {96, 1, 37, 64, 96, 5, 80, 96};
    for (int round = 0; round < 120; ++round)
    {
        if (round == 70)
        {
            framework.reset();
            ours.reset();
        }
        const int n = lengths[round % 8];
        // Full level for 40 rounds, then a fade that ends in silence.
        const double level = round < 40 ? 0.8 : std::pow(0.5, (round - 40) * 0.6);
        for (int i = 0; i < n; ++i, t += 1.0 / 48000.0)
            for (int c = 0; c < channels; ++c)
            {
                seed = seed * 1664525u + 1013904223u;
                const double noise = (double) (seed >> 8) / 8388608.0 - 1.0;
                const auto x = (float) (level * (0.6 * std::sin(2.0 * 3.14159265 * (110.0 + 97.0 * c) * t) +
                                                 0.2 * noise));
                theirs[(size_t) c][(size_t) i] = mine[(size_t) c][(size_t) i] = x;
            }
        float* theirPointers[channels];
        float* myPointers[channels];
        for (int c = 0; c < channels; ++c)
        {
            theirPointers[c] = theirs[(size_t) c].data();
            myPointers[c] = mine[(size_t) c].data();
        }
        juce::dsp::AudioBlock<float> block(theirPointers, channels, (size_t) n);
        auto up = framework.processSamplesUp(block);
        ours.processUp(myPointers, n);
        ASSERT_EQ((int) up.getNumSamples(), 4 * n);
        for (int c = 0; c < channels; ++c)
        {
            float* a = up.getChannelPointer((size_t) c);
            float* b = ours.upSamples(c);
            for (int i = 0; i < 4 * n; ++i)
            {
                ASSERT_TRUE(sameBits(a[i], b[i]))
                    << "round " << round << ", channel " << c << ", oversampled sample " << i << ": " << b[i]
                    << " against " << a[i];
                a[i] = b[i] = std::tanh(3.0f * a[i]);
            }
        }
        framework.processSamplesDown(block);
        ours.processDown(myPointers, n);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i, ++compared)
                ASSERT_TRUE(sameBits(theirs[(size_t) c][(size_t) i], mine[(size_t) c][(size_t) i]))
                    << "round " << round << ", channel " << c << ", sample " << i << ": "
                    << mine[(size_t) c][(size_t) i] << " against " << theirs[(size_t) c][(size_t) i];
    }
    EXPECT_GT(compared, 50000);
}
