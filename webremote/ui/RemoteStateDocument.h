#pragma once

#include <juce_core/juce_core.h>

#include "mixer/MixerModel.h"

class InsertEffect;
struct PadState;

/** The parts of the web remote's state document that the control page reads, made from the mixer
    model's channel state, an effect and a pad's state. The keys are the page's. Thread: message. */
namespace RemoteStateDocument
{
/** A channel's object of "ch": key, name, switches, levels, meters, filled inserts and used sends. */
juce::var channelObject(const MixerModel::ChannelState& state);
/** The watched insert's object ("fxw") without its key: the effect's name, type, bypass and parameters
    ("big" instead of them for an effect of 91 or more); an empty object for no effect. */
juce::var insertObject(const InsertEffect* effect, bool bypassed);
/** Pad 0..63's object of "sp": name, key, colour, sounding and empty. */
juce::var padObject(const PadState& state, int index);
/** The bypass of the insert in the slot as the state lists it; false for a slot it does not list. */
bool insertBypassed(const MixerModel::ChannelState& state, int slot);
} // namespace RemoteStateDocument
