#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class MixerModel;

/** The channels of a mixer that a take records: those whose record key is on. Thread: message. */
namespace ArmedChannels
{
/** One armed channel: its name and the recording source id of its signal. */
struct Channel
{
    juce::String name;
    int sourceId = 0;
};

/** The armed channels in the mixer's order (`MixerModel::channelKeys`), masters among them; a VCA folder
    is left out, as a container with no signal of its own. */
std::vector<Channel> of(MixerModel& mixer);
} // namespace ArmedChannels
