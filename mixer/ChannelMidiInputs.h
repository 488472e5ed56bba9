#pragma once

#include <juce_core/juce_core.h>

#include "mixer/MixerModel.h"

#include <vector>

class InsertEffect;

/** What a mixer's instrument channels listen to: each one's MIDI input as its record says it, with the
    effect its engine channel plays in the first insert slot, where an instrument sits. The MIDI routes to
    hosted instruments are made from it, with or without a strip on screen. Thread: message. */
namespace ChannelMidiInputs
{
/** One instrument channel with a MIDI input. */
struct Input
{
    MixerModel::ChannelKey channel;
    /** "*" every input, else an input's identifier; never empty. */
    juce::String port;
    /** 0 every MIDI channel, else 1..16. */
    int midiChannel = 0;
    /** What the channel's engine record runs in its first insert slot now, shown or held alone; null
        for an empty slot. */
    InsertEffect* firstInsert = nullptr;
};

/** The instrument channels whose MIDI input is not "none": the shown ones in the mixer's order (those on
    their way out too, as they play until they go), then those the model holds alone. */
std::vector<Input> of(MixerModel& mixer);
} // namespace ChannelMidiInputs
