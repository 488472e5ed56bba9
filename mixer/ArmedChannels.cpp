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
        // A shown channel's basics and links are the model's values; a held one's are its record's.
        MixerModel::ChannelBasics basics;
        ChannelLinks links;
        if (const auto* view = mixer.findView(type, number))
        {
            const auto& values = mixer.shownValues(*view);
            basics = values.basics;
            links = values.links;
        }
        else
        {
            const auto record = mixer.channelRecord(type, number);
            basics = MixerModel::basicsFromRecord(record, {});
            links = ChannelLinks::fromRecord(record);
        }
        if (basics.arm && !(links.vcaHead && links.vcaFolder))
            armed.push_back({basics.name, IoRouting::recordingChannelId((ChannelType) type, number)});
    }
    return armed;
}
} // namespace ArmedChannels
