#include "mixer/ArmedChannels.h"

#include "engine/IoRouting.h"
#include "mixer/ChannelLinks.h"
#include "mixer/MixerModel.h"

namespace ArmedChannels
{
std::vector<Channel> of(MixerModel& mixer)
{
    std::vector<Channel> armed;
    for (const auto& [type, number] : mixer.channelKeys())
    {
        if (type < (int) ChannelType::audio || type > (int) ChannelType::master)
            continue;
        // The model's values of the channel, shown or held alone: no record is made to read them.
        const auto state = mixer.channelState(type, number);
        const auto links = mixer.channelLinks(type, number);
        if (state && links && state->arm && !(links->vcaHead && links->vcaFolder))
            armed.push_back({state->name, IoRouting::recordingChannelId((ChannelType) type, number)});
    }
    return armed;
}
} // namespace ArmedChannels
