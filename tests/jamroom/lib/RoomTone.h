#pragma once

#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/SignalMeasure.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace veyratest
{

/** Two members' audio devices in a room: 10 ms stereo blocks at 48 kHz paced by the clock, a 1 kHz
    tone of amplitude 0.5 played in at one end, one slot measured and another watched at the other end,
    and every audio-thread call counted for allocations and locks. */
struct RoomTone
{
    static constexpr int block = 480;
    static constexpr double amplitude = 0.5;

    std::vector<float> tone = std::vector<float>(2 * block);
    std::vector<float> heard = std::vector<float>(2 * block);
    std::vector<float> other = std::vector<float>(2 * block);
    double phase = 0.0;
    bool otherSlotSilent = true;
    long allocations = 0, locks = 0;
    /** Blocks of the last play for which the measured slot said it delivered received audio. */
    int delivered = 0;
    /** Blocks of the last half second of the last play whose level was measured. */
    int measured = 0;
    using Clock = std::chrono::steady_clock;
    /** The clock that paces the blocks, and the wait for a time on it; the tests of the pacing replace
        both. */
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    std::function<void(Clock::time_point)> waitUntil = [](Clock::time_point t)
    { std::this_thread::sleep_until(t); };
    /** Late blocks that a play makes up at once after a stall of its thread; from more it goes on from the
        present, as a device after an xrun. */
    static constexpr int mostLateBlocks = 3;

    /** Plays that many blocks; audio is the audio thread's work for one block (push tone, pull heard and
        other) and answers whether the measured slot delivered. The level of the last half second heard,
        in dB of the tone sent. */
    template <typename Audio> double play(int blocks, Audio&& audio)
    {
        return play(blocks, audio, [] { return true; });
    }

    /** The same, with the level of only those blocks of the last half second for which inTime, asked
        after each block (outside the audio thread's work), answers that the receiver played it from
        frames that came in time. -400 dB when there is none. */
    template <typename Audio, typename InTime> double play(int blocks, Audio&& audio, InTime&& inTime)
    {
        constexpr auto period = std::chrono::milliseconds(10);
        // On the clock from the start of this play: never the time the run stood still since the last one
        // (a wait for the room) made up in one burst, which filled the room's send ring at once and left
        // part of a block untaken, as no audio device does.
        auto next = now();
        std::vector<float> lastHalfSecond;
        delivered = 0;
        measured = 0;
        for (int n = 0; n < blocks; ++n)
        {
            for (int i = 0; i < block; ++i)
            {
                const float s = static_cast<float>(amplitude * std::sin(phase));
                phase += 2.0 * M_PI * 1000.0 / 48000.0;
                tone[2 * i] = s;
                tone[2 * i + 1] = s;
            }
            {
                AllocationCounter allocated;
                LockCounter locked;
                delivered += audio() ? 1 : 0;
                allocations += allocated.count();
                locks += locked.count();
            }
            for (float x : other)
                otherSlotSilent = otherSlotSilent && x == 0.0f;
            if (inTime() && n >= blocks - 50)
            {
                lastHalfSecond.insert(lastHalfSecond.end(), heard.begin(), heard.end());
                ++measured;
            }
            next += period;
            if (const auto at = now(); at - next > mostLateBlocks * period)
                next = at + period;
            waitUntil(next);
        }
        const double rms = SignalMeasure::rms(lastHalfSecond, 0, lastHalfSecond.size());
        return SignalMeasure::toDb(rms / (amplitude / std::sqrt(2.0)));
    }

    /** Whether the counters could count in this build (sanitizer builds leave them out). */
    static bool counting() { return AllocationCounter::available() && LockCounter::available(); }
};

/** Tells, block by block, whether the receiver played the block from frames that came in time, by the
    count of frames it concealed: none in the block or in the 200 ms before it, the time Opus takes to
    regain a tone's level after a concealed frame (it predicts each band's energy from the frames before,
    which the decoder did not have). */
struct InTimeWatch
{
    static constexpr int settleBlocks = 20;

    explicit InTimeWatch(std::function<int64_t()> concealedFrames) : concealed(std::move(concealedFrames)) {}

    bool operator()()
    {
        const int64_t now = concealed();
        blocksSince = now == seen ? blocksSince + 1 : 0;
        seen = now;
        return blocksSince > settleBlocks;
    }

private:
    std::function<int64_t()> concealed;
    int64_t seen = 0;
    int blocksSince = 0;
};

} // namespace veyratest
