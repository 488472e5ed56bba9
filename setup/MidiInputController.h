#pragma once

#include "engine/ChannelType.h"
#include "setup/MidiRouter.h"

#include <cstdint>
#include <memory>
#include <vector>

class InsertEffect;
class MidiSyncReader;
class SamplePads;
namespace FaderMidi
{
struct MidiActivity;
}

/** Which MIDI inputs the mixer keeps open and where their messages go: the hosted instruments of the
    instrument channels, the sample pads, learn, and the sync reader while sync is on. The router is the
    window's; the channels, learn and the undo history are reached through `Frame`.
    Thread: message, except the route handlers (MIDI input) */
class MidiInputController
{
public:
    /** What a channel offers the routes: its kind, its MIDI input text ("" none, "*" every input, else an
        input identifier), its channel menu's selection (1 any, 2..17 channels 1..16) and its first insert. */
    struct ChannelInput
    {
        ChannelType type = ChannelType::audio;
        juce::String port;
        int channelChoice = 1;
        InsertEffect* firstInsert = nullptr;
    };

    /** What the controller asks of the window it sits in. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** Every channel in mixer order. */
        virtual std::vector<ChannelInput> midiChannelInputs() = 0;
        /** Where learn counts what arrives; it outlives the routes. */
        virtual FaderMidi::MidiActivity& learnActivity() = 0;
        /** A pad took a learned note or controller: an edit made without the mouse.
            Thread: MIDI input (no locks, no allocation). */
        virtual void padLearned() noexcept = 0;
    };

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

    /** Without inputs given, the system's: their list is read only when the system tells of a device that
        came or went. */
    MidiInputController(MidiRouter& router, SamplePads& pads, MidiSyncReader& sync, Frame& frame,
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
    /** The pad route: learns a note or controller into the learn slot, else stops and triggers pads.
        Thread: MIDI input (no locks, no allocation). */
    void handlePadMidi(const juce::MidiMessage& message) noexcept;
    /** The sync route: the message, stamped now, to the sync reader.
        Thread: MIDI input (no locks, no allocation). */
    void handleSyncMidi(const juce::MidiMessage& message) noexcept;

private:
    MidiRouter& router;
    SamplePads& pads;
    MidiSyncReader& sync;
    Frame& frame;
    std::unique_ptr<Inputs> inputs;
    juce::Array<juce::MidiDeviceInfo> present;
    std::uint64_t listedAt = 0;

    JUCE_DECLARE_NON_COPYABLE(MidiInputController)
};
