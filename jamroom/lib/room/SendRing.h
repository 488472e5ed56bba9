#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

namespace norvex::veyra
{

/** The room's send ring of interleaved stereo frames: the audio thread writes the local mix, the send
    thread reads it. One writer, one reader; the positions count frames ever written and read and wrap
    modulo 2^32. */
class SendRing
{
public:
    /** The smallest power of two that holds max(frames, 4096) frames, filled with silence. */
    explicit SendRing(int frames)
    {
        const uint32_t wanted = static_cast<uint32_t>(std::max(frames, 4096));
        while (capacity < wanted)
            capacity <<= 1;
        storage = std::make_unique<float[]>(2 * static_cast<size_t>(capacity));
        std::fill(storage.get(), storage.get() + 2 * static_cast<size_t>(capacity), 0.0f);
    }

    uint32_t size() const noexcept { return capacity; }

    /** Thread: any. */
    uint32_t freeFrames() const noexcept
    {
        return capacity -
               (written.value.load(std::memory_order_acquire) - read.value.load(std::memory_order_acquire));
    }

    /** Copies up to frames interleaved stereo frames in; the frames taken. Thread: audio (no locks, no
        allocation). */
    uint32_t write(const float* in, uint32_t frames) noexcept
    {
        const uint32_t w = written.value.load(std::memory_order_relaxed);
        const uint32_t n = std::min(frames, capacity - (w - read.value.load(std::memory_order_acquire)));
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint32_t at = (w + i) & (capacity - 1);
            storage[2 * at] = in[2 * i];
            storage[2 * at + 1] = in[2 * i + 1];
        }
        written.value.store(w + n, std::memory_order_release);
        return n;
    }

    /** Copies up to frames frames out; the frames read. Thread: the send thread. */
    uint32_t readInto(float* out, uint32_t frames) noexcept
    {
        const uint32_t r = read.value.load(std::memory_order_relaxed);
        const uint32_t n = std::min(frames, written.value.load(std::memory_order_acquire) - r);
        for (uint32_t i = 0; i < n; ++i)
        {
            const uint32_t at = (r + i) & (capacity - 1);
            out[2 * i] = storage[2 * at];
            out[2 * i + 1] = storage[2 * at + 1];
        }
        read.value.store(r + n, std::memory_order_release);
        return n;
    }

private:
    struct alignas(64) Position
    {
        std::atomic<uint32_t> value{0};
    };

    uint32_t capacity = 1;
    std::unique_ptr<float[]> storage;
    Position written, read;
};

} // namespace norvex::veyra
