/*
 * Both lists come from one walk over the model's channel keys, so they keep the model's order, and
 * a channel the model has no name for is listed with an empty one.
 */
#include "mixer/RecordableChannels.h"

#include "engine/ChannelType.h"
#include "engine/IoRouting.h"
#include "pads/SamplePads.h"

namespace RecordableChannels
{
std::vector<Channel> forPads(MixerModel& mixer)
{
    std::vector<Channel> channels;
    for (const auto& [type, number] : mixer.channelKeys())
    {
        if (type != (int) ChannelType::audio && type != (int) ChannelType::instrument &&
            type != (int) ChannelType::aux)
            continue;
        // An id of 0 or less means the pads' source ids cannot name this channel's number, so the
        // channel is left out.
        if (const int id = SamplePads::recordSourceIdOf(type, number); id > 0)
            channels.push_back(
                {{type, number}, id, mixer.channelName(type, number).value_or(juce::String())});
    }
    return channels;
}

std::vector<Channel> forRetro(MixerModel& mixer)
{
    std::vector<Channel> channels;
    for (const auto& [type, number] : mixer.channelKeys())
        if (type != (int) ChannelType::master)
            channels.push_back({{type, number},
                                IoRouting::recordingChannelId((ChannelType) type, number),
                                mixer.channelName(type, number).value_or(juce::String())});
    return channels;
}
} // namespace RecordableChannels
