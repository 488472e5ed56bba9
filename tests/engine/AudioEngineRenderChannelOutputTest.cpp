// The engine's channel output step under its own name: the fader and pan stage of a channel whose inserts
// have run, as the block's channel step calls it.
#include <gtest/gtest.h>

#include "effects/framework/InsertEffect.h"
#include "support/EngineRig.h"
#include "support/Signals.h"

#include <algorithm>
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
        channel.setPanMatrixA(m, straight[m]);
    channel.setFaderGain(0.5f);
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

namespace
{
/** An insert that leaves the samples as they are: a channel carrying it takes the copy of its input
    and the fader pass as two passes, one before and one after the chain. */
class Untouched : public InsertEffect
{
public:
    int typeId() const override { return 994; }
    juce::String name() const override { return "Test Untouched"; }
    int numParams() const override { return 0; }
    const ParamInfo& paramInfo(int) const override
    {
        static const ParamInfo none{};
        return none;
    }
    void prepare(double, int) override {}
    void reset() override {}
    void process(float*, float*, int) override {}
};

/** The mixer's pan gains of a position from -100 to 100 at a -3 dB law: a mono source's own (a) and
    those its inserts' stereo output takes (b). */
struct PanGains
{
    float a[4], b[4];
};

PanGains monoPan(double position)
{
    const double e = -3.0 * std::log(10.0) / (-10.0 * std::log(2.0));
    const double theta = (position + 100.0) / 200.0 * juce::MathConstants<double>::halfPi;
    const auto left = (float) std::pow(std::cos(theta), e), right = (float) std::pow(std::sin(theta), e);
    return {{left, 0.0f, right, 0.0f}, {left, 0.0f, 0.0f, right}};
}

PanGains stereoBalance(float left, float right)
{
    return {{left, 0.0f, 0.0f, right}, {left, 0.0f, 0.0f, right}};
}

void setPan(AudioEngine::Channel& channel, const PanGains& gains)
{
    for (size_t k = 0; k < 4; ++k)
    {
        channel.setPanMatrixA(k, gains.a[k]);
        channel.setPanMatrixB(k, gains.b[k]);
    }
}

struct FaderPassCase
{
    const char* name;
    bool stereo;
    bool noise;
    PanGains pan;
};
} // namespace

TEST(AudioEngineRenderChannelOutput, AnUntouchedInputCopiedOnTheFaderPassSoundsAsTheTwoPassesDid)
{
    // Two aux channels on the same input, one with an insert that leaves the samples alone: the first
    // copies its input into its work pair on the fader pass, the second before its chain. Every block,
    // through a fader gesture and back to rest, both must give the very same samples and meters.
    const FaderPassCase cases[] = {
        {"mono tone, centre", false, false, monoPan(0.0)},
        {"mono tone, hard left", false, false, monoPan(-100.0)},
        {"mono noise, off centre", false, true, monoPan(37.0)},
        {"stereo tone, straight", true, false, stereoBalance(1.0f, 1.0f)},
        {"stereo noise, balanced right", true, true, stereoBalance(0.42f, 1.0f)},
    };
    constexpr int n = 128, blocks = 24;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EngineRig rig(n, 48000.0, 4, 4);
        const int input = c.stereo ? IoRouting::inputPairId(1) : IoRouting::inputMonoId(1);
        auto& fused = rig.add(ChannelType::aux, 1, input, IoRouting::outputPairId(1));
        auto& twoPass = rig.add(ChannelType::aux, 2, input, IoRouting::outputPairId(2));
        Untouched untouched;
        untouched.prepare(48000.0, n);
        twoPass.setInsert(0, &untouched);
        for (auto* ch : {&fused, &twoPass})
        {
            setPan(*ch, c.pan);
            ch->setFaderGain(0.8f);
        }
        rig.order();

        const auto left =
            c.noise ? Signals::noise(n * blocks, 0.7f, 91u) : Signals::sine(997.0, 48000.0, n * blocks, 0.6f);
        const auto right = c.noise ? Signals::noise(n * blocks, 0.5f, 92u)
                                   : Signals::sine(1499.0, 48000.0, n * blocks, 0.45f);
        const std::vector<std::vector<float>> signals = {left, right};
        // The insert's first blocks fade it in; from then on the chain is the samples as they came.
        for (int b = 0; b < 4; ++b)
            rig.runBlock(n, signals, b * n);

        int compared = 0;
        for (int b = 4; b < blocks; ++b)
        {
            // A fader gesture over blocks 8 to 13, then rest at its new level.
            if (b >= 8 && b < 14)
                for (auto* ch : {&fused, &twoPass})
                    ch->setFaderGain(0.8f - 0.09f * (float) (b - 7));
            for (auto* ch : {&fused, &twoPass})
                for (auto* meter : {&ch->inPeakLeft, &ch->inPeakRight, &ch->postPeakLeft, &ch->postPeakRight,
                                    &ch->outPeakLeft, &ch->outPeakRight})
                    meter->store(0.0f);
            std::vector<std::vector<float>> out;
            rig.runBlock(n, signals, b * n, &out);
            ASSERT_EQ(out.size(), 4u);
            float loudest = 0.0f;
            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ(out[0][(size_t) i], out[2][(size_t) i]) << "left, block " << b << " sample " << i;
                ASSERT_EQ(out[1][(size_t) i], out[3][(size_t) i]) << "right, block " << b << " sample " << i;
                loudest = std::max({loudest, std::abs(out[0][(size_t) i]), std::abs(out[1][(size_t) i])});
            }
            EXPECT_GT(loudest, 0.05f) << "block " << b << " carries the signal";
            EXPECT_EQ(fused.inPeakLeft.load(), twoPass.inPeakLeft.load()) << "block " << b;
            EXPECT_EQ(fused.inPeakRight.load(), twoPass.inPeakRight.load()) << "block " << b;
            EXPECT_EQ(fused.postPeakLeft.load(), twoPass.postPeakLeft.load()) << "block " << b;
            EXPECT_EQ(fused.postPeakRight.load(), twoPass.postPeakRight.load()) << "block " << b;
            EXPECT_EQ(fused.outPeakLeft.load(), twoPass.outPeakLeft.load()) << "block " << b;
            EXPECT_EQ(fused.outPeakRight.load(), twoPass.outPeakRight.load()) << "block " << b;
            EXPECT_GT(fused.inPeakLeft.load(), 0.0f);
            EXPECT_GT(fused.outPeakLeft.load(), 0.0f);
            ++compared;
        }
        EXPECT_EQ(compared, blocks - 4);
        twoPass.setInsert(0, nullptr);
    }
}
