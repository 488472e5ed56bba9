#include <gtest/gtest.h>

#include "support/EngineRig.h"
#include "support/Signals.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double rate = 48000.0;
constexpr float amplitude = 0.5f;
constexpr double toneHz = 1000.0;

/** One audio channel playing a tone from input 1 to the output pair. */
struct ToneRig
{
    ToneRig()
    {
        rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputPairId(1));
        rig.order();
        tone = Signals::sine(toneHz, rate, 48000, amplitude);
    }

    /** The next n samples of the left output, the tone continuing where it stopped. */
    std::vector<float> play(int n)
    {
        std::vector<EngineRig::Signal> out;
        for (int done = 0; done < n; done += rig.block)
        {
            rig.runBlock(std::min(rig.block, n - done), {tone}, position, &out);
            position += std::min(rig.block, n - done);
        }
        return out[0];
    }

    /** The largest step between neighbouring samples: a tone of this level and pitch never steps more
        than its own slope, so anything bigger is a click. */
    static float largestStep(const std::vector<float>& x)
    {
        float step = 0.0f;
        for (size_t i = 1; i < x.size(); ++i)
            step = std::max(step, std::abs(x[i] - x[i - 1]));
        return step;
    }

    static float toneSlope() { return (float) (2.0 * std::numbers::pi * toneHz / rate * amplitude); }

    EngineRig rig{128, rate, 2, 2};
    std::vector<float> tone;
    int position = 0;
};
} // namespace

TEST(AudioEngineOutputFade, RampsTheWholeOutputDownWithoutAClickAndAcknowledgesSilence)
{
    ToneRig t;
    const auto before = t.play(4800);
    ASSERT_NEAR(Signals::peak(before, 2400, 2400), amplitude, 0.02);

    // A 5 ms ramp: 240 samples.
    const auto serial = t.rig.engine.setOutputFade(0.0f, 1.0f / 240.0f);
    EXPECT_FALSE(t.rig.engine.outputFadeReached(serial)) << "no block has run since the request";
    const auto ramp = t.play(128);
    EXPECT_FALSE(t.rig.engine.outputFadeReached(serial)) << "128 of 240 samples cannot reach silence";
    const auto rest = t.play(512);
    EXPECT_TRUE(t.rig.engine.outputFadeReached(serial));
    EXPECT_EQ(Signals::peak(rest, 240 - 128, 512 - 112), 0.0f) << "silent from the end of the ramp on";

    std::vector<float> joined(before.end() - 256, before.end());
    joined.insert(joined.end(), ramp.begin(), ramp.end());
    joined.insert(joined.end(), rest.begin(), rest.end());
    EXPECT_LE(ToneRig::largestStep(joined), ToneRig::toneSlope() * 1.05f);
}

TEST(AudioEngineOutputFade, ComesBackToTheFullToneAndALaterRequestOvertakesAnEarlierOne)
{
    ToneRig t;
    t.play(1024);
    const auto down = t.rig.engine.setOutputFade(0.0f, 1.0f / 240.0f);
    t.play(512);
    ASSERT_TRUE(t.rig.engine.outputFadeReached(down));

    // 25 ms up: 1200 samples.
    const auto up = t.rig.engine.setOutputFade(1.0f, 1.0f / 1200.0f);
    EXPECT_FALSE(t.rig.engine.outputFadeReached(up));
    const auto rising = t.play(2400);
    EXPECT_TRUE(t.rig.engine.outputFadeReached(up));
    EXPECT_LT(Signals::peak(rising, 0, 200), 0.1f);
    EXPECT_NEAR(Signals::peak(rising, 1300, 1000), amplitude, 0.02);
    EXPECT_LE(ToneRig::largestStep(rising), ToneRig::toneSlope() * 1.05f);
    EXPECT_FLOAT_EQ(t.rig.engine.outputFadeGain(), 1.0f);
}

TEST(AudioEngineOutputFade, AChannelAcknowledgesItsFadeOnceItsRampReachedTheTarget)
{
    ToneRig t;
    auto& channel = *t.rig.owned.front();
    t.play(1024);
    channel.fadeTarget.store(0.0f);
    const auto serial = channel.fadeRequested.fetch_add(1) + 1;
    EXPECT_NE(channel.fadeAcknowledged.load(), serial);
    // The channel fade is 6 ms: 288 samples, so two blocks of 128 are not enough and three are.
    const auto first = t.play(256);
    EXPECT_NE(channel.fadeAcknowledged.load(), serial);
    const auto rest = t.play(512);
    EXPECT_EQ(channel.fadeAcknowledged.load(), serial);
    EXPECT_EQ(Signals::peak(rest, 64, 448), 0.0f);
    EXPECT_LE(ToneRig::largestStep(first), ToneRig::toneSlope() * 1.05f);
}
