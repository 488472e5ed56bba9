#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>

/** The quiet time after the main window is built: the start-up's own restores and devices still coming up
    happen within it, so what the user would be told of or given then (a Media channel for a restored pin,
    a notice of devices not connected) waits until it is over. Counted on a millisecond clock that tests
    replace. Thread: message */
class StartupQuiet
{
public:
    /** Milliseconds on the clock's scale. */
    using Clock = std::function<juce::uint32()>;

    /** How long the start-up is quiet. */
    static constexpr juce::uint32 quietMs = 20000;

    /** Starts now, on the system's millisecond counter. */
    StartupQuiet() : StartupQuiet(&juce::Time::getMillisecondCounter) {}
    /** Starts now on `clockToUse`. */
    explicit StartupQuiet(Clock clockToUse) : clock(std::move(clockToUse)), startMs(clock()) {}
    /** Started at `startedAtMs` on `clockToUse`'s scale. */
    StartupQuiet(Clock clockToUse, juce::uint32 startedAtMs)
        : clock(std::move(clockToUse)), startMs(startedAtMs)
    {
    }

    /** Whether the start-up is less than `quietMs` old. */
    bool quiet() const { return clock() - startMs < quietMs; }
    bool over() const { return !quiet(); }
    /** When the start-up began, on the clock's scale. */
    juce::uint32 startedAtMs() const noexcept { return startMs; }
    /** Counts on another clock from here on; the start stays where it was taken. */
    void useClock(Clock clockToUse) { clock = std::move(clockToUse); }

private:
    Clock clock;
    juce::uint32 startMs;
};
