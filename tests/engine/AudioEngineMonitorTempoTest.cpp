/*
 * Plays a click track into a monitored channel and follows the tempo the engine reports through
 * three stages: no analysis without a monitor effect, a lock once there is one, and a fresh start
 * when another channel is monitored.
 */
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "support/ClickTrack.h"
#include "support/EngineRig.h"
#include "support/TestEffects.h"

TEST(AudioEngineMonitorTempo, ClickTrackOnTheMonitorChannelLocksTheMonitorTempo)
{
    EngineRig rig(256, 48000.0);
    auto& drums = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    auto& quiet = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
    rig.order();
    rig.engine.setMonitorChannel(&drums);

    // Without a monitor effect nothing is analysed.
    const auto clicks = clickTrack(100.0, 48000.0, 16.0);
    rig.render({clicks}, 48000 * 2);
    EXPECT_EQ(rig.engine.getMonitorTempo().onsetCount, 0);
    EXPECT_EQ(rig.engine.getMonitorTempo().bpm, 0.0f);

    rig.engine.setMonitorEffect(std::make_unique<TestEffects::Gain>(1.0f));
    // Taken from the same clock as the onset times, so the last onset must lie between this moment
    // and the end of the render.
    const double before = MidiSyncReader::nowMs();
    rig.render({clicks}, (int) clicks.size());
    const auto tempo = rig.engine.getMonitorTempo();
    EXPECT_TRUE(tempo.locked);
    EXPECT_NEAR(tempo.bpm, 100.0f, 1.0f);
    EXPECT_GT(tempo.confidence, 0.2f);
    // At 100 bpm a click comes every 0.6 s, which makes 27 in 16 s.
    EXPECT_GE(tempo.onsetCount, 24); // 27 clicks; the first ones settle the threshold
    EXPECT_LE(tempo.onsetCount, 27);
    EXPECT_GE(tempo.lastOnsetMs, before);
    EXPECT_LE(tempo.lastOnsetMs, MidiSyncReader::nowMs());

    // Another monitor channel starts the analysis again: silence there has no tempo.
    rig.engine.setMonitorChannel(&quiet);
    // The clicks still play on input 1, but the monitored channel now listens to input 2.
    rig.render({clicks}, 48000);
    EXPECT_FALSE(rig.engine.getMonitorTempo().locked);
    EXPECT_EQ(rig.engine.getMonitorTempo().bpm, 0.0f);
    rig.engine.setMonitorEffect(nullptr);
}
