#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <atomic>
#include <cstdint>
#include <cstring>

/** Turns incoming MIDI clock (24 ticks per beat, start, stop, continue, song position) or MIDI time code
    (quarter frames and full-frame messages) into a tempo and a position for the beat clock.

    The main window chooses the port with setPort and hands every message of that port to handleMessage;
    the engine's end-of-block step reads the position, tempo and lock state through the accessors below.
    Every value that crosses threads is a single atomic; the interval ring and the time-code nibbles
    belong to the MIDI input thread alone.
*/
class MidiSyncReader
{
public:
    static constexpr int ticksPerBeat = 24;
    static constexpr int intervalRingSize = 48;
    /** More than this many stored intervals are needed before the tempo is measured. */
    static constexpr int intervalsBeforeTempo = 11;
    static constexpr double minTickIntervalMs = 4.0;
    static constexpr double maxTickIntervalMs = 500.0;
    static constexpr double clockReceivingMs = 500.0;
    static constexpr double timecodeReceivingMs = 250.0;
    static constexpr const char* timecodePrefix = "mtc:";

    MidiSyncReader() = default;

    /** Takes the "clockPort" setting: empty for the internal clock, a port name or "*" for MIDI clock,
        "mtc:" and a port name or "*" for time code. Clears the clock state; keeps the last time-code
        position until new time code arrives. Thread: message. */
    void setPort(const juce::String& clockPortSetting);

    /** The whole setting last given to setPort. Thread: any. */
    juce::String getPortSetting() const;
    /** The port part of the setting (after "mtc:" in time-code mode). Thread: any. */
    juce::String getPortName() const;

    /** One message of the chosen port with its arrival time in milliseconds of the high-resolution
        counter; called from the MIDI input thread, one caller at a time. Thread: any */
    void handleMessage(const juce::MidiMessage& message, double arrivalMs);

    /** Whether a clock tick or quarter frame came recently (500 ms for clock, 250 ms for time code).
        Thread: any. */
    bool isReceiving() const noexcept { return isReceiving(millisecondClock()); }
    bool isReceiving(double nowMilliseconds) const noexcept;

    /** Enabled, running (or in time-code mode) and receiving. Thread: any. */
    bool isLocked() const noexcept { return isLocked(millisecondClock()); }
    bool isLocked(double nowMilliseconds) const noexcept;

    bool isEnabled() const noexcept { return enabled.load(); }
    bool isMtcMode() const noexcept { return mtcMode.load(); }
    /** MIDI clock running: start or continue seen, no stop since. */
    bool isRunning() const noexcept { return running.load(); }
    /** Last decoded time-code position in seconds and the arrival time of the message that set it. */
    double getMtcSeconds() const noexcept { return mtcSeconds.load(); }
    double getMtcStampMs() const noexcept { return mtcStampMs.load(); }
    /** Clock ticks since start, 24 per beat. */
    int64_t getClockTicks() const noexcept { return clockTicks.load(); }
    /** Arrival time of the last clock tick or quarter frame; 0 when none came since the port was set. */
    double getLastMessageMs() const noexcept { return lastMessageMs.load(); }
    /** Tempo measured from the clock ticks; 120 until enough intervals are stored. */
    float getClockBpm() const noexcept { return clockBpm.load(); }

    /** The high-resolution counter in milliseconds, the time base of every arrival time. Thread: any. */
    static double nowMs() noexcept;

    /** The clock that "now" is read from, against the arrival times (replaceable by tests; set before
        the reader is in use). */
    double (*millisecondClock)() noexcept = &MidiSyncReader::nowMs;

private:
    void handleTimecode(const juce::uint8* data, int size, double arrivalMs);
    void handleClock(const juce::uint8* data, int size, double arrivalMs);
    void storeInterval(double intervalMs);

    mutable juce::SpinLock portLock;
    juce::String portName;
    juce::String portSetting;
    std::atomic<bool> mtcMode{false};
    std::atomic<double> mtcSeconds{0.0};
    std::atomic<double> mtcStampMs{0.0};
    int quarterFrames[8] = {};
    std::atomic<bool> enabled{false};
    std::atomic<bool> running{false};
    std::atomic<int64_t> clockTicks{0};
    std::atomic<double> lastMessageMs{0.0};
    std::atomic<float> clockBpm{120.0f};
    double intervals[intervalRingSize] = {};
    int intervalIndex = 0, intervalCount = 0;
    // The port is set on the message thread but the ring is the MIDI thread's, so the reset is a request.
    std::atomic<bool> intervalsStale{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MidiSyncReader)
};
