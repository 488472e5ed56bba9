#include "RoomTone.h"

#include <gtest/gtest.h>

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
