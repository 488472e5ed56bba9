#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace norvex::veyra
{

/** The 16 audio slots of a room, through which the host's audio thread plays each member's receive
    buffer without a lock.

    The audio thread counts itself into a slot, reads the receiver pointer and pulls through it; a
    departing member's receiver is first unpublished and then waited out until no audio-thread call
    reads through it any more, so it may be freed as soon as detach returns. Receiver is the receive
    buffer (anything with pullTimed(float*, int)).
*/
template <typename Receiver> class AudioSlots
{
public:
    static constexpr int count = 16;

    /** Plays the slot's receiver into frames interleaved stereo frames, or silence for a free slot or
        one out of range; true while the receiver plays. Thread: audio (no locks, no allocation). */
    bool pull(int slot, float* out, int frames) noexcept
    {
        if (slot < 0 || slot >= count)
        {
            silence(out, frames);
            return false;
        }
        Slot& s = slots[slot];
        // Counted in before the pointer is read: a detach that unpublished it then waits for this call.
        s.busy.fetch_add(1, std::memory_order_seq_cst);
        Receiver* receiver = s.receiver.load(std::memory_order_seq_cst);
        bool playing = false;
        if (receiver != nullptr)
            playing = receiver->pullTimed(out, frames);
        else
            silence(out, frames);
        s.busy.fetch_sub(1, std::memory_order_release);
        return playing;
    }

    /** Publishes the receiver of a member placed in the slot. Thread: the room's owner (under its peer
        lock). */
    void attach(int slot, Receiver* receiver) noexcept
    {
        if (slot >= 0 && slot < count)
            slots[slot].receiver.store(receiver, std::memory_order_seq_cst);
    }

    /** Unpublishes the slot's receiver and returns once no audio-thread call reads through it. Thread:
        any but the audio thread. */
    void detach(int slot) noexcept
    {
        if (slot < 0 || slot >= count)
            return;
        Slot& s = slots[slot];
        s.receiver.store(nullptr, std::memory_order_seq_cst);
        while (s.busy.load(std::memory_order_seq_cst) != 0)
            std::this_thread::yield();
    }

    bool attached(int slot) const noexcept
    {
        return slot >= 0 && slot < count && slots[slot].receiver.load() != nullptr;
    }

private:
    struct alignas(64) Slot
    {
        std::atomic<Receiver*> receiver{nullptr};
        std::atomic<int32_t> busy{0};
    };

    static void silence(float* out, int frames) noexcept
    {
        for (int i = 0; i < 2 * frames; ++i)
            out[i] = 0.0f;
    }

    Slot slots[count];
};

} // namespace norvex::veyra
