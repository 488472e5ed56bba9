#pragma once

#include <atomic>
#include <cstdint>

/** A channel's solo switch, read and written like an atomic bool. Every change also moves one count
    shared by every switch, so the block looks for a soloed channel only after some switch moved (or its
    channel list changed) instead of reading every channel's record in every block.
    Thread: any (lock-free, no allocation).
*/
class SoloSwitch
{
public:
    bool load(std::memory_order order = std::memory_order_seq_cst) const noexcept { return on.load(order); }
    operator bool() const noexcept { return on.load(); }

    /** Sets the switch and returns what it was; a change moves the count after the switch. */
    bool exchange(bool value) noexcept
    {
        const bool was = on.exchange(value);
        if (was != value)
            changes.fetch_add(1, std::memory_order_release);
        return was;
    }
    void store(bool value) noexcept { exchange(value); }
    SoloSwitch& operator=(bool value) noexcept
    {
        exchange(value);
        return *this;
    }

    /** Moves with every change of any switch; a reader that sees it move sees the switch that moved it. */
    static std::uint32_t changeCount() noexcept { return changes.load(std::memory_order_acquire); }

private:
    std::atomic<bool> on{false};
    static inline std::atomic<std::uint32_t> changes{0};
};
