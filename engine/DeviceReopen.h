#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>

#include <functional>

/** Opens the audio device again when it could not be opened at the start or stops running later (a
    sound server that refused the first connections, or went away): it tries again after a pause that
    grows from a quarter of a second to ten seconds, until a device runs, so that the user never has to
    restart the program. While it waits it names what it waits for, for the status bar.

    A device closed on purpose (no device at all after it ran) is not waited for; a device that is
    there but no longer runs is. Thread: message. */
class DeviceReopen : private juce::Timer
{
public:
    static constexpr int firstPauseMs = 250;
    static constexpr int longestPauseMs = 10000;
    /** How often a running device is looked at. */
    static constexpr int watchIntervalMs = 1000;

    /** `attempt` tries to open the device and answers whether one runs afterwards; `changed` is told
        after every attempt and when a lost device starts the waiting. */
    DeviceReopen(juce::AudioDeviceManager& manager, std::function<bool()> attempt,
                 std::function<void()> changed);
    ~DeviceReopen() override;

    /** Waits for the device named, unless one runs already; the first try comes after the first
        pause. The caller shows the waiting itself. */
    void waitFor(const juce::String& what);
    /** Looks at the running device from now on: one that stops running is waited for. */
    void watch();

    /** While a hold is on (`hold(true)`, then one `hold(false)` each), no try is made: the user is choosing
        a device in a window whose controls a try would make anew and whose choice it would set back. A
        device opened meanwhile still ends the waiting; the tries go on when the last hold ends. */
    void hold(bool on) noexcept;
    bool isHeld() const noexcept { return holds > 0; }

    bool isWaiting() const noexcept { return waiting; }
    /** What is waited for, as the status bar names it; empty while nothing is. */
    const juce::String& waitedFor() const noexcept { return what; }
    /** Tries made since waiting began. */
    int attempts() const noexcept { return tries; }
    /** The pause before the next try. */
    int pauseMs() const noexcept { return pause; }

    /** Whether the manager has a device that runs. */
    static bool deviceRuns(const juce::AudioDeviceManager& manager);

private:
    void timerCallback() override;
    void stopWaiting();

    juce::AudioDeviceManager& devices;
    std::function<bool()> tryOpen;
    std::function<void()> onChange;
    bool watching = false;
    bool waiting = false;
    juce::String what;
    int tries = 0;
    int pause = firstPauseMs;
    int holds = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(DeviceReopen)
    JUCE_DECLARE_NON_COPYABLE(DeviceReopen)
};
