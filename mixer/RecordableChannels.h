#pragma once

#include "mixer/MixerModel.h"

#include <vector>

/** The channels of a mixer that a recording can take its sound from, as the recorders' source lists offer
    them: in the mixer's order, named as the model names them, whatever shows them. Thread: message. */
namespace RecordableChannels
{
/** One channel a recording can take. */
struct Channel
{
    MixerModel::ChannelKey channel;
    /** The channel's recording-source id (`IoRouting::recordingChannelId`). */
    int sourceId = 0;
    juce::String name;
};

/** What a pad recording can take: every audio, instrument and aux channel of the mixer, shown or held by
    the model alone, whose number the pads' source ids can name (`SamplePads::recordSourceIdOf`). Groups
    and masters are sums of these, so they are not offered. */
std::vector<Channel> forPads(MixerModel& mixer);
/** What the retrospective recorder can take instead of Master: every channel of the mixer, shown or held
    by the model alone (a strip on its way out no longer shows one of the mixer's), masters excluded. */
std::vector<Channel> forRetro(MixerModel& mixer);
} // namespace RecordableChannels
