// The muting of channels whose insert chains change, on a headless engine: each mixer keeps its own list
// of channels waiting to be heard again, found in its model by their keys, with a strip or without.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mixer/MixerChannel.h"
#include "projects/StripMutes.h"
#include "strip/ChannelStrip.h"
#include "support/ChannelRecord.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"
#include "support/Signals.h"

namespace
{
/** A mixer of one strip on the rig's engine, with the release list of its own. */
struct OneStripMixer
{
    explicit OneStripMixer(AudioEngine& engine)
    {
        mixer.useEngine(&engine);
        strip = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 1);
    }
    ~OneStripMixer()
    {
        strip.reset();
        mixer.useEngine(nullptr);
    }

    float fadeTarget() const { return strip->engineChannel().fadeTarget.load(); }
    std::vector<MixerModel::ChannelKey> channel() const { return {{(int) ChannelType::audio, 1}}; }
    MixerModel& model() { return mixer.model(); }

    MixerStrips mixer;
    std::unique_ptr<ChannelStrip> strip;
    StripMutes::Releases releases;
};
} // namespace

// Guards against the runs of one mixer taking over, counting or dropping the waiting strips of another.
TEST(StripMutes, TwoMixersReleaseTheirOwnStripsAndNeitherTakesOverTheOthersRun)
{
    EngineRig rig;
    OneStripMixer left(rig.engine), right(rig.engine);

    {
        const StripMutes mutes(rig.engine, left.releases, left.model(), left.channel());
        EXPECT_EQ(left.fadeTarget(), 0.0f) << "silent while its chain changes";
    }
    EXPECT_EQ(left.releases.currentGeneration(), 1);
    EXPECT_EQ(left.releases.pendingCount(), 1);

    {
        const StripMutes mutes(rig.engine, right.releases, right.model(), right.channel());
    }
    EXPECT_EQ(right.releases.currentGeneration(), 1);
    EXPECT_EQ(right.releases.pendingCount(), 1);
    EXPECT_EQ(left.releases.currentGeneration(), 1) << "the other mixer's run takes nothing over";
    EXPECT_EQ(left.releases.pendingCount(), 1);

    // A second run of the same mixer does take the release over.
    {
        const StripMutes mutes(rig.engine, left.releases, left.model(), {});
    }
    EXPECT_EQ(left.releases.currentGeneration(), 1) << "a run without channels schedules nothing";
    {
        const StripMutes mutes(rig.engine, left.releases, left.model(), left.channel());
    }
    EXPECT_EQ(left.releases.currentGeneration(), 2);
    EXPECT_EQ(left.releases.pendingCount(), 2);

    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return left.releases.pendingCount() == 0 && right.releases.pendingCount() == 0; }, 5000));
    EXPECT_EQ(left.fadeTarget(), 1.0f);
    EXPECT_EQ(right.fadeTarget(), 1.0f);
}

TEST(StripMutes, AReleaseStillPendingWhenItsListGoesDoesNothing)
{
    EngineRig rig;
    OneStripMixer mixer(rig.engine);
    auto releases = std::make_unique<StripMutes::Releases>();
    {
        const StripMutes mutes(rig.engine, *releases, mixer.model(), mixer.channel());
    }
    releases.reset();
    pumpMessages(StripMutes::releaseDelayMs * 4);
    EXPECT_EQ(mixer.fadeTarget(), 0.0f) << "nothing released, nothing touched";
}

TEST(StripMutes, AChannelWithoutAStripIsSilencedAndHeardAgainThroughTheModel)
{
    constexpr double rate = 48000.0, toneHz = 750.0;
    constexpr float amplitude = 0.1f;
    constexpr int total = 8192;
    EngineRig rig;
    MixerModel model;
    model.useEngine(&rig.engine);
    ChannelSettings settings;
    settings.inputId = IoRouting::inputPairId(1);
    settings.outputId = IoRouting::masterId(1);
    settings.fader = 0.0;
    ASSERT_TRUE(model.setChannelRecord(channelRecord((int) ChannelType::audio, 1, "held", settings)));
    const auto tone = Signals::sine(toneHz, rate, total, amplitude);
    const auto heardDb = [&]
    {
        model.publishChannels();
        rig.order();
        const auto out = rig.render({tone, tone}, total);
        return Signals::db(Signals::amplitudeAt(out[0], toneHz, rate, total / 2, total / 2) / amplitude +
                           1e-12);
    };
    ASSERT_NEAR(heardDb(), 0.0, 0.05) << "a stereo input at the centre passes at unity";

    StripMutes::Releases releases;
    {
        const StripMutes mutes(rig.engine, releases, model, {{(int) ChannelType::audio, 1}});
        EXPECT_LT(heardDb(), -100.0) << "silent while its chain changes";
    }
    EXPECT_EQ(releases.pendingCount(), 1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return releases.pendingCount() == 0; }, 5000));
    EXPECT_NEAR(heardDb(), 0.0, 0.05) << "heard again at its level";
    model.useEngine(nullptr);
}
