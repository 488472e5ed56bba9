#pragma once

#include <memory>
#include <mutex>
#include <vector>

/** Keeps objects that the block may still be using after they were replaced, and deletes them on the
    message thread a while later. Whatever is still kept when this object goes goes with it, so nothing
    is left to a timer that never fires once the message loop has ended.
*/
class DelayedRelease
{
public:
    explicit DelayedRelease(int delayMs) noexcept : delayMs(delayMs) {}
    ~DelayedRelease() = default;

    /** Holds `held` for the delay. Without a message loop nothing runs the block either, so it is let
        go at once. Thread: any. */
    void keep(std::shared_ptr<const void> held);

private:
    struct Store
    {
        std::mutex lock;
        std::vector<std::shared_ptr<const void>> held;
    };

    const int delayMs;
    std::shared_ptr<Store> store = std::make_shared<Store>();

    DelayedRelease(const DelayedRelease&) = delete;
    DelayedRelease& operator=(const DelayedRelease&) = delete;
};
