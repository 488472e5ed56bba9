#include "RoomTone.h"
#include "StreamSimulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
/** A run on a clock of the test's own: a wait moves it on to the time waited for, and the times of the
    device's calls are kept. */
struct PacedRun
{
    veyratest::RoomTone run;
    veyratest::RoomTone::Clock::time_point clock{};
    std::vector<veyratest::RoomTone::Clock::time_point> calls;

    PacedRun()
    {
        run.now = [this] { return clock; };
        run.waitUntil = [this](veyratest::RoomTone::Clock::time_point t) { clock = std::max(clock, t); };
    }

    void play(int blocks)
    {
        run.play(blocks,
                 [this]
                 {
                     calls.push_back(clock);
                     return true;
                 });
    }

    /** The shortest time between two calls from the given one on, in milliseconds. */
    long shortestGapFrom(size_t first) const
    {
        long shortest = 1000000;
        for (size_t i = first + 1; i < calls.size(); ++i)
            shortest =
                std::min(shortest,
                         (long) std::chrono::duration_cast<std::chrono::milliseconds>(calls[i] - calls[i - 1])
                             .count());
        return shortest;
    }
};
} // namespace

// Guards against a paced run that made up in one burst the time it stood still, between two plays or in
// a stall of its thread: some hundred blocks pushed at once filled the room's send ring, which no audio
// device does, and the room took only part of a block.
TEST(RoomTonePacing, ADeviceNeverMakesUpTheTimeItStoodStill)
{
    PacedRun device;
    device.play(5);
    EXPECT_EQ(device.shortestGapFrom(0), 10);
    // A wait between two plays, as for the room's answer to a mute.
    device.clock += std::chrono::milliseconds(700);
    const size_t second = device.calls.size();
    device.play(5);
    EXPECT_EQ(device.shortestGapFrom(second), 10) << "the second play starts on the clock";

    // A stall of the device's thread within a play.
    PacedRun stalled;
    stalled.run.waitUntil = [&stalled](veyratest::RoomTone::Clock::time_point t)
    {
        stalled.clock = std::max(stalled.clock, t);
        if (stalled.calls.size() == 3)
            stalled.clock += std::chrono::milliseconds(700);
    };
    stalled.play(10);
    int burst = 0;
    for (size_t i = 1; i < stalled.calls.size(); ++i)
        burst += stalled.calls[i] - stalled.calls[i - 1] < std::chrono::milliseconds(10) ? 1 : 0;
    EXPECT_LE(burst, veyratest::RoomTone::mostLateBlocks) << "a few late blocks at most";
}

// A room's path that holds the tone's frames once, in simulated time, for less and for more than the
// receiver's buffer holds (the room's playout default, 50 ms). What comes later than that is concealed, as
// on any network, and the concealment with Opus's slow way back to the level costs the whole last half
// second more than a dB. The level of the audio played from frames that came in time is the tone's.
TEST(RoomToneLevel, IsThatOfTheAudioPlayedFromFramesThatCameInTime)
{
    const struct
    {
        double holdMs;
        bool concealed;
    } holds[] = {{30.0, false}, {150.0, true}};
    for (const auto& c : holds)
    {
        double level[2] = {};
        int measured[2] = {};
        int64_t late = 0;
        for (const bool onlyInTime : {false, true})
        {
            StreamSimulation sim({.kind = norvex::veyra::CodecConfig::opus,
                                  .bitrateKbps = 192,
                                  .frameMs = 5.0,
                                  .lowDelay = 1,
                                  .redundancy = 1},
                                 {.baseDelayMs = 1.0, .holdAtMs = 2600.0, .holdMs = c.holdMs}, 0.0, 48000.0,
                                 veyratest::RoomTone::block);
            sim.receiver().setPlayoutTargetMs(50.0f);
            PacedRun device;
            const auto audio = [&]
            {
                sim.run(0.01, [&](const float* block, int n, double)
                        { std::copy(block, block + 2 * n, device.run.heard.begin()); });
                return sim.receiver().statistics().playing;
            };
            veyratest::InTimeWatch inTime([&] { return sim.receiver().statistics().concealedFrames; });
            level[onlyInTime] =
                onlyInTime ? device.run.play(300, audio, inTime) : device.run.play(300, audio);
            measured[onlyInTime] = device.run.measured;
            late = sim.receiver().statistics().late;
        }
        EXPECT_EQ(late > 0, c.concealed) << c.holdMs;
        EXPECT_NEAR(level[1], 0.0, 1.0) << c.holdMs;
        if (c.concealed)
        {
            EXPECT_LT(level[0], -1.0) << "the half second with the concealment";
            EXPECT_GT(measured[1], 0);
            EXPECT_LT(measured[1], 50);
        }
        else
        {
            EXPECT_NEAR(level[0], 0.0, 1.0) << c.holdMs;
            EXPECT_EQ(measured[1], 50);
        }
    }
}
