#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "plugins/InstrumentMidiQueue.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

/** The mixer's one MIDI input callback: keeps the open input ports and hands every incoming message to
    the routes that listen to its port and channel.

    The route list is immutable once published: the message thread publishes a new list with one atomic
    exchange and frees the old one only after every MIDI thread that could still be walking it has left,
    so a MIDI thread never waits and never drops a message while the routes are swapped.
*/
class MidiRouter : public juce::MidiInputCallback
{
public:
    /** One listener of MIDI input; copied as a whole. */
    struct Route
    {
        /** The port identifier, or anyPort. */
        juce::String port;
        /** 0 = every message; 1..16 = channel messages of that MIDI channel only. */
        int channel = 0;
        /** When present, matching messages go here (a hosted instrument reads it); shared, so it lives
            while a route holds it, even when its plug-in is being removed. */
        std::shared_ptr<InstrumentMidiQueue> collector;
        /** Used when there is no collector. Thread: MIDI input (no locks, no allocation). */
        std::function<void(const juce::MidiMessage&)> callback;
    };

    static constexpr const char* anyPort = "*";

    MidiRouter() = default;
    ~MidiRouter() override;

    /** The framework's callback; a message without a source input goes nowhere. Thread: MIDI input
        (no locks). */
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;
    /** Hands a message that arrived on the port with that identifier to its routes: a route takes it
        when its port is "*" or the identifier, and when its channel is 0, the message's channel, or the
        message is a system message (clock, time code, system exclusive), which passes every channel
        filter. Always true: no message is dropped. Thread: MIDI input (no locks, several at once). */
    bool dispatch(const juce::String& portId, const juce::MidiMessage& message) noexcept;

    /** Publishes a new route list and waits (yielding) until no MIDI thread still walks the old one,
        which it then frees. Thread: message (any thread, one caller at a time). */
    void setRoutes(std::vector<Route> newRoutes);
    /** A copy of the current route list. Thread: message. */
    std::vector<Route> getRoutes() const;

    /** The identifiers the routes want open: "*" wants every available port, another port only itself
        when it is available. In the order of the available list. */
    static juce::StringArray wantedPorts(const std::vector<Route>& routes,
                                         const juce::Array<juce::MidiDeviceInfo>& available);
    /** Closes every open input that is not wanted and opens (and starts) every wanted one that is not
        open; one that cannot be opened is tried again at the next call. Thread: message. */
    void openOnly(const juce::StringArray& wanted);
    /** Stops and closes every input. Thread: message. */
    void closeAll();
    /** The identifiers of the open inputs, in order. */
    juce::StringArray openPortIds() const;

    /** Time of the latest incoming message of this router's inputs on the millisecond counter, advanced
        by every input's thread; 0 = none yet. Thread: any (lock-free) */
    juce::uint32 lastActivity() const noexcept { return lastActivityMs.load(); }

    /** Advances a latest-time value to a reading (0 read as 1) unless the reading lies less than a
        second behind it, which is another MIDI thread that read the clock earlier and stored later; a
        reading a second or more behind is taken, because the counter wrapped. Never goes back under a
        concurrent advance by less than a second. Thread: any (lock-free) */
    static void advanceTime(std::atomic<juce::uint32>& latest, juce::uint32 reading) noexcept;

    /** The ports the user switched off in the hardware window ("midiDisabledPorts"): this router's own,
        so the mixers of two sessions side by side each open the ports their user left on.
        Thread: message. */
    std::set<juce::String>& disabledPorts() noexcept { return switchedOff; }
    const std::set<juce::String>& disabledPorts() const noexcept { return switchedOff; }
    /** True when the port is switched off: by its identifier, or by its name, because the system hands
        out new identifiers when a device is plugged in again. Thread: message. */
    bool isDisabled(const juce::MidiDeviceInfo& port) const;
    /** The same, among the ports present now: a name only stands for a port that came back under a new
        identifier, so it does not switch off a second device of that name while the one switched off
        is still present. Thread: message. */
    bool isDisabled(const juce::MidiDeviceInfo& port, const juce::Array<juce::MidiDeviceInfo>& present) const;
    /** Switches a port off (its identifier and its name kept) or on (both removed). Thread: message. */
    void setDisabled(const juce::MidiDeviceInfo& port, bool disabled);
    /** Told after a port was switched on or off: the hardware, which saves the set; the ports panel
        finds it above itself through its window's registry (WindowServices). Thread: message. */
    class PortsListener
    {
    public:
        virtual ~PortsListener() = default;
        virtual void midiPortsSwitched() = 0;
    };

private:
    using RouteList = std::vector<Route>;

    std::map<juce::String, std::unique_ptr<juce::MidiInput>> openInputs;
    std::atomic<const RouteList*> routes{nullptr};
    // A MIDI thread registers in the counter of the epoch it entered in; a swap moves to the next epoch
    // and waits only for the counter of the one before, so a steady stream of messages cannot hold it.
    std::atomic<juce::uint32> epoch{0};
    std::atomic<int> walkers[2] = {0, 0};
    mutable std::mutex swapLock; // between callers of setRoutes and getRoutes only, never a MIDI thread
    std::atomic<juce::uint32> lastActivityMs{0};
    std::set<juce::String> switchedOff;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MidiRouter)
};
