#pragma once

#include <atomic>
#include <cstdint>

/** A channel's solo switch, read and written like an atomic bool. Every change also moves the count of
    the engine the channel is registered with, so that engine's block looks for a soloed channel only
    after one of its own switches moved (or its channel list changed) instead of reading every channel's
    record in every block, and a switch of another engine never makes it look.
    Thread: any (lock-free, no allocation); the count is handed over on the message thread.
*/
class SoloSwitch
{
public:
    using Count = std::atomic<std::uint32_t>;

    bool load(std::memory_order order = std::memory_order_seq_cst) const noexcept { return on.load(order); }
    operator bool() const noexcept { return on.load(); }

    /** Sets the switch and returns what it was; a change moves the count after the switch. */
    bool exchange(bool value) noexcept
    {
        const bool was = on.exchange(value);
        if (was != value)
            if (auto* moved = count.load(std::memory_order_acquire))
                moved->fetch_add(1, std::memory_order_release);
        return was;
    }
    void store(bool value) noexcept { exchange(value); }
    SoloSwitch& operator=(bool value) noexcept
    {
        exchange(value);
        return *this;
    }

    /** The count that changes move from now on; null while the channel belongs to no engine, whose
        joining one makes that engine look anyway. The count outlives the switch's time with it. */
    void countInto(Count* engineCount) noexcept { count.store(engineCount, std::memory_order_release); }

private:
    std::atomic<bool> on{false};
    std::atomic<Count*> count{nullptr};
};
