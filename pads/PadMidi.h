#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class SamplePads;

/** The pads' MIDI input: notes and controllers play the pads and the stop control, or are learned into
    the pad or stop control the views chose. */
namespace PadMidi
{
/** Controllers that stream values retrigger no sooner than this. */
constexpr juce::uint32 ccGuardMs = 80;

/** Handles one message of the pads' MIDI route (the router has filtered port and channel already):
    note-ons and controller values above 0 learn or play; everything else is ignored.
    Thread: the MIDI input thread (no locks, no allocation). */
void handleMessage(SamplePads& model, const juce::MidiMessage& message) noexcept;
} // namespace PadMidi
