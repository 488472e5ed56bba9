#pragma once

#include "setup/MidiRouter.h"

#include <cstdint>
#include <memory>
#include <vector>

class MidiSyncReader;
class MixerHistory;
class MixerModel;
class SamplePads;
namespace FaderMidi
{
struct MidiActivity;
}

/** Which MIDI inputs the mixer keeps open and where their messages go: the hosted instruments of the
    instrument channels, the sample pads, learn, and the sync reader while sync is on. The router, the
    mixer model whose channels it reads, learn's counts and the undo history are its window's, handed over
    at construction. Thread: message, except the route handlers (MIDI input) */
class MidiInputController
{
public:
    /** Where the controller finds the system's MIDI inputs. */
    class Inputs
    {
    public:
        virtual ~Inputs() = default;
        /** Moves whenever the inputs may have changed since the last call; cheap when they did not. */
        virtual std::uint64_t changeCount() = 0;
        /** The inputs the system offers now. */
        virtual juce::Array<juce::MidiDeviceInfo> list() = 0;
    };

    /** Learn's counts outlive the routes: the window closes them before it lets the counts go. Without
        inputs given, the system's: their list is read only when the system tells of a device that came
        or went. */
    MidiInputController(MidiRouter& router, SamplePads& pads, MidiSyncReader& sync, MixerModel& mixer,
                        FaderMidi::MidiActivity& learnActivity, MixerHistory& history,
                        std::unique_ptr<Inputs> inputs = {});
    ~MidiInputController();

    /** The routes the mixer wants now: the hosted instruments of the instrument channels with a MIDI
        port, the sample pads, learn, and sync while it is on. */
    std::vector<MidiRouter::Route> wantedMidiRoutes();
    /** Opens the MIDI ports the routes want and closes the others, then installs the routes. The inputs
        are listed again only when they may have changed since the last time. */
    void reconcileMidiInputs();
    /** The system's inputs as the last reconciliation knew them. */
    const juce::Array<juce::MidiDeviceInfo>& presentInputs() const noexcept { return present; }
    /** The pad route: learns a note or controller into the learn slot, which counts as an edit made
        without the mouse, else stops and triggers pads. Thread: MIDI input (no locks, no allocation). */
    void handlePadMidi(const juce::MidiMessage& message) noexcept;
    /** The sync route: the message, stamped now, to the sync reader.
        Thread: MIDI input (no locks, no allocation). */
    void handleSyncMidi(const juce::MidiMessage& message) noexcept;

private:
    MidiRouter& router;
    SamplePads& pads;
    MidiSyncReader& sync;
    MixerModel& mixer;
    FaderMidi::MidiActivity& activity;
    MixerHistory& history;
    std::unique_ptr<Inputs> inputs;
    juce::Array<juce::MidiDeviceInfo> present;
    std::uint64_t listedAt = 0;

    JUCE_DECLARE_NON_COPYABLE(MidiInputController)
};
