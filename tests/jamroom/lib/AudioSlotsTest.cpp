#include "StreamSimulation.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"

#include "jamroom/lib/media/ReceiveBuffer.h"
#include "jamroom/lib/room/AudioSlots.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace norvex::veyra;

namespace
{

/** A receiver that knows when it is read through and when it has been given up. */
struct WatchedReceiver
{
    std::atomic<int> readers{0}, entered{0};
    std::atomic<bool> released{false};
    std::atomic<int>* violations = nullptr;
    float value = 0.0f;

    bool pullTimed(float* out, int frames)
    {
        ++readers;
        ++entered;
        // Long enough that a detach which did not wait would return while this call is still inside.
        for (int pass = 0; pass < 20; ++pass)
            for (int i = 0; i < 2 * frames; ++i)
                out[i] = value + static_cast<float>(20 - pass - 1);
        if (released.load())
            ++*violations;
        --readers;
        return true;
    }
};

} // namespace

TEST(AudioSlots, AFreeSlotOrOneOutOfRangePlaysSilence)
{
    AudioSlots<WatchedReceiver> slots;
    std::vector<float> out(64, 1.0f);
    EXPECT_FALSE(slots.pull(3, out.data(), 32));
    EXPECT_EQ(out[7], 0.0f);
    std::fill(out.begin(), out.end(), 1.0f);
    EXPECT_FALSE(slots.pull(16, out.data(), 32));
    EXPECT_FALSE(slots.pull(-1, out.data(), 32));
    EXPECT_EQ(out[63], 0.0f);
    std::atomic<int> violations{0};
    WatchedReceiver receiver;
    receiver.violations = &violations;
    receiver.value = 0.25f;
    slots.attach(3, &receiver);
    EXPECT_TRUE(slots.pull(3, out.data(), 32));
    EXPECT_EQ(out[9], 0.25f);
    slots.detach(3);
    EXPECT_FALSE(slots.attached(3));
}

TEST(AudioSlots, AReceiverIsNeverReadAfterDetachReturns)
{
    // Regression guard: a member leaving while the audio thread plays its slot must not be freed under
    // that thread's feet.
    AudioSlots<WatchedReceiver> slots;
    std::atomic<int> violations{0}, earlyReturns{0};
    std::atomic<bool> done{false};
    std::atomic<long> pulls{0};
    std::thread audio(
        [&]
        {
            std::vector<float> out(2 * 64);
            while (!done.load())
                for (int slot = 0; slot < AudioSlots<WatchedReceiver>::count; ++slot)
                {
                    slots.pull(slot, out.data(), 64);
                    ++pulls;
                }
        });
    for (int round = 0; round < 2000; ++round)
    {
        auto receiver = std::make_unique<WatchedReceiver>();
        receiver->violations = &violations;
        const int slot = round % AudioSlots<WatchedReceiver>::count;
        slots.attach(slot, receiver.get());
        // Detach while the audio thread is at this slot, reading through it.
        while (receiver->entered.load() == 0)
            std::this_thread::yield();
        slots.detach(slot);
        if (receiver->readers.load() != 0)
            ++earlyReturns;
        receiver->released.store(true);
        // Wait out a reader still inside, as a detach that did not wait would leave one behind.
        while (receiver->readers.load() != 0)
            std::this_thread::yield();
    }
    done.store(true);
    audio.join();
    EXPECT_EQ(earlyReturns.load(), 0);
    EXPECT_EQ(violations.load(), 0);
    EXPECT_GT(pulls.load(), 2000);
}

TEST(AudioSlots, PlaysAMembersToneWithoutLockingOrAllocating)
{
    if (!AllocationCounter::available() || !LockCounter::available())
        GTEST_SKIP() << "this build leaves the allocator and the thread library alone";
    StreamSimulation sim({.kind = CodecConfig::pcm16, .frameMs = 2.5}, {.jitterMs = 1.0, .seed = 8});
    AudioSlots<ReceiveBuffer> slots;
    slots.attach(5, &sim.receiver());
    double sum = 0.0;
    long allocations = 0, locks = 0, blocks = 0;
    sim.puller = [&](float* out, int frames)
    {
        {
            AllocationCounter counted;
            LockCounter lockCount;
            slots.pull(5, out, frames);
            allocations += counted.count();
            locks += lockCount.count();
        }
        if (++blocks > 200) // after the start, when the buffer plays
            for (int k = 0; k < frames; ++k)
                sum += static_cast<double>(out[2 * k]) * out[2 * k];
    };
    sim.run(2.0);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
    // The simulation's tone of amplitude 0.5 has an RMS of 0.354.
    EXPECT_NEAR(std::sqrt(sum / ((blocks - 200) * 256.0)), 0.5 / std::sqrt(2.0), 0.02);
    slots.detach(5);
}
