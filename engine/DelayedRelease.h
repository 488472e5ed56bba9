#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <vector>

/** Keeps objects that the block may still be using after they were replaced, and deletes them on the
    message thread a while later. Whatever is still kept when this object goes goes with it. The delay
    runs on a timer of its own, so nothing is left to a timer that never fires once the message loop
    has ended.
*/
class DelayedRelease : private juce::Timer
{
public:
    explicit DelayedRelease(int delayMs) noexcept : delayMs(delayMs) {}
    /** Thread: message. */
    ~DelayedRelease() override;

    /** Holds `held` for the delay. Without a message loop nothing runs the block either, so it is let
        go at once. Thread: any. */
    void keep(std::shared_ptr<const void> held);

private:
    struct Kept
    {
        std::shared_ptr<const void> held;
        juce::uint32 releaseAtMs = 0;
    };

    void timerCallback() override;

    const int delayMs;
    std::mutex lock;
    std::vector<Kept> kept;

    JUCE_DECLARE_NON_COPYABLE(DelayedRelease)
};
