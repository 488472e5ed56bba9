// The engine's channel output step under its own name: the fader and pan stage of a channel whose inserts
// have run, as the block's channel step calls it.
#include <gtest/gtest.h>

#include "support/EngineRig.h"

#include <cmath>
#include <vector>

namespace
{
std::vector<float> sine(float peak, int length)
{
    std::vector<float> wave((size_t) length);
    for (int i = 0; i < length; ++i)
        wave[(size_t) i] =
            peak * std::sin(2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) i / 48000.0f);
    return wave;
}

std::pair<float, float> peaksOf(const AudioEngine::Channel& channel, int n)
{
    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        left = std::max(left, std::abs(channel.faderPair().left[i]));
        right = std::max(right, std::abs(channel.faderPair().right[i]));
    }
    return {left, right};
}
} // namespace

TEST(AudioEngineRenderChannelOutput, RendersTheFaderPairAndFadesAMutedChannelToSilence)
{
    EngineRig rig;
    auto& channel = rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), IoRouting::masterId(1));
    const float straight[] = {1.0f, 0.0f, 0.0f, 1.0f};
    for (int m = 0; m < 4; ++m)
        channel.panMatrixA[(size_t) m] = straight[m];
    channel.faderGain = 0.5f;
    rig.order();
    const auto left = sine(0.8f, 1024), right = sine(0.4f, 1024);
    for (int b = 0; b < 8; ++b)
        rig.runBlock(128, {left, right}, b * 128);

    // The post-insert pair of the last block goes through the fader again: the same half level.
    ASSERT_TRUE(rig.engine.renderChannelOutput(channel, 128, false, 0));
    auto [peakLeft, peakRight] = peaksOf(channel, 128);
    EXPECT_NEAR(peakLeft, 0.4f, 1e-3f);
    EXPECT_NEAR(peakRight, 0.2f, 1e-3f);

    // Muted, it glides down instead of clicking, and ends silent.
    ASSERT_TRUE(rig.engine.renderChannelOutput(channel, 128, true, 0));
    const auto firstMuted = peaksOf(channel, 128);
    EXPECT_GT(firstMuted.first, 0.0f) << "a mute ramps, it does not cut";
    for (int i = 0; i < 200; ++i)
        rig.engine.renderChannelOutput(channel, 128, true, 0);
    std::tie(peakLeft, peakRight) = peaksOf(channel, 128);
    EXPECT_LT(peakLeft, 1e-6f);
    EXPECT_LT(peakRight, 1e-6f);

    EXPECT_FALSE(rig.engine.renderChannelOutput(channel, rig.engine.getMaxBlock() + 1, false, 0))
        << "a block longer than the channel's pair renders nothing";
}
