/*
 * Drives an AudioEngine with a fake device through the states of its player and checks the output
 * delay in each: no device, nothing loaded, loaded but paused, playing and stopped. Only the
 * playing state gives a delay other than zero.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/AudioEngine.h"
#include "engine/PlayerOutputDelay.h"
#include "engine/RetroPlayer.h"
#include "engine/PeerAudioLink.h"
#include "support/FakeAudioDevice.h"

TEST(PlayerOutputDelay, IsThePlayersPathAndTheDevicesLatencyOnlyWhileThePlayerPlaysSomething)
{
    PeerAudioLink jamBridge;
    AudioEngine engine{jamBridge};
    auto& player = engine.retroPlayer();
    EXPECT_EQ(PlayerOutputDelay::seconds(engine), 0.0) << "no device has started";

    constexpr int block = 480, outputLatency = 96;
    constexpr double rate = 48000.0;
    FakeAudioDevice device(block, rate);
    device.outputLatency = outputLatency;
    engine.audioDeviceAboutToStart(&device);
    // The flag is set directly, so that playing is true while there is still no take.
    player.playing.store(true);
    EXPECT_EQ(PlayerOutputDelay::seconds(engine), 0.0) << "a player holding nothing shows nothing";

    auto take = std::make_shared<RetroRecorder::Take>();
    take->audio.setSize(2, (int) rate);
    take->audio.clear();
    take->sampleRate = rate;
    player.loadTake(take);
    EXPECT_EQ(PlayerOutputDelay::seconds(engine), 0.0) << "a paused player shows a still picture";

    player.play();
    ASSERT_TRUE(player.playing.load());
    // The device's part is 480 + 96 = 576 frames, or 12 ms at 48000 Hz; the player's path comes on
    // top.
    const double expected = (double) (engine.playerPathLatency() + block + outputLatency) / rate;
    EXPECT_DOUBLE_EQ(PlayerOutputDelay::seconds(engine), expected);
    EXPECT_GE(expected, (block + outputLatency) / rate) << "the device's share is never left out";

    player.stop();
    EXPECT_EQ(PlayerOutputDelay::seconds(engine), 0.0);
    engine.audioDeviceStopped();
}
