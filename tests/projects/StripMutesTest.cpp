// The muting of strips whose insert chains change, on a headless engine: each mixer keeps its own list
// of strips waiting to be heard again.
#include <gtest/gtest.h>

#include "projects/StripMutes.h"
#include "strip/ChannelStrip.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"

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
        const StripMutes mutes(rig.engine, left.releases, {left.strip.get()});
        EXPECT_EQ(left.fadeTarget(), 0.0f) << "silent while its chain changes";
    }
    EXPECT_EQ(left.releases.currentGeneration(), 1);
    EXPECT_EQ(left.releases.pendingCount(), 1);

    {
        const StripMutes mutes(rig.engine, right.releases, {right.strip.get()});
    }
    EXPECT_EQ(right.releases.currentGeneration(), 1);
    EXPECT_EQ(right.releases.pendingCount(), 1);
    EXPECT_EQ(left.releases.currentGeneration(), 1) << "the other mixer's run takes nothing over";
    EXPECT_EQ(left.releases.pendingCount(), 1);

    // A second run of the same mixer does take the release over.
    {
        const StripMutes mutes(rig.engine, left.releases, {});
    }
    EXPECT_EQ(left.releases.currentGeneration(), 1) << "a run without strips schedules nothing";
    {
        const StripMutes mutes(rig.engine, left.releases, {left.strip.get()});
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
        const StripMutes mutes(rig.engine, *releases, {mixer.strip.get()});
    }
    releases.reset();
    pumpMessages(StripMutes::releaseDelayMs * 4);
    EXPECT_EQ(mixer.fadeTarget(), 0.0f) << "nothing released, nothing touched";
}
