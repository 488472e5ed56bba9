// The mixer's engine side for a channel's whole-output fade, on a running engine block.
#include <gtest/gtest.h>

#include "mixer/ChannelFade.h"
#include "support/EngineRig.h"
#include "support/Signals.h"

TEST(ChannelFade, SilencesTheChannelThenBringsItBackAcknowledgingEachRequestOnceItsRampIsDone)
{
    constexpr double rate = 48000.0;
    constexpr float amplitude = 0.5f;
    EngineRig rig{128, rate, 2, 2};
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::outputPairId(1));
    rig.order();
    const auto tone = Signals::sine(1000.0, rate, 48000, amplitude);
    int position = 0;
    // Runs whole blocks until at least n samples are done, so 768 is six blocks of 128, and
    // returns the first output's samples from this call alone. The position carries on between
    // calls, which keeps the tone unbroken across them.
    auto play = [&](int n)
    {
        std::vector<EngineRig::Signal> out;
        for (int done = 0; done < n; done += rig.block)
        {
            rig.runBlock(rig.block, {tone}, position, &out);
            position += rig.block;
        }
        return out[0];
    };
    auto& channel = *rig.owned.front();
    play(1024);

    // The number returned names this request; the channel acknowledges it by storing the same
    // number.
    const auto down = ChannelEngine::applyFade(0.0f, channel);
    EXPECT_NE(channel.fadeAcknowledged.load(), down) << "no block ran since the request";
    // These 768 samples, 16 ms at this rate, have to cover the whole ramp.
    play(768);
    EXPECT_EQ(channel.fadeAcknowledged.load(), down);
    EXPECT_EQ(Signals::peak(play(512), 0, 512), 0.0f) << "silent once the ramp is done";

    const auto up = ChannelEngine::applyFade(1.0f, channel);
    EXPECT_GT(up, down) << "a later request has a later number";
    play(768);
    EXPECT_EQ(channel.fadeAcknowledged.load(), up);
    EXPECT_NEAR(Signals::peak(play(1024), 0, 1024), amplitude, 0.02f) << "the full tone again";
}
