/*
 * Maps a channel type to the name, colour and icon number it starts with. The three functions are
 * plain lookups that share no state, so they can be called in any order.
 */
#include "mixer/ChannelDefaults.h"

namespace ChannelDefaults
{
// The number goes into the name as given, so audio channel 3 becomes "Audio 3"; a master ignores
// it.
juce::String name(ChannelType type, int number)
{
    switch (type)
    {
        case ChannelType::audio:
            return "Audio " + juce::String(number);
        case ChannelType::instrument:
            return "Inst " + juce::String(number);
        case ChannelType::aux:
            return "Aux " + juce::String(number);
        case ChannelType::group:
            return "Group " + juce::String(number);
        case ChannelType::master:
        default:
            return "Master";
    }
}

juce::uint32 colour(ChannelType type) noexcept
{
    switch (type)
    {
        case ChannelType::audio:
            return 0xff4a6488u;
        case ChannelType::instrument:
            return 0xff7a56b0u;
        case ChannelType::aux:
            return 0xff5a8a3cu;
        case ChannelType::group:
            return 0xffb27430u;
        case ChannelType::master:
        default:
            return 0xff4a4a50u;
    }
}

int icon(ChannelType type) noexcept
{
    switch (type)
    {
        case ChannelType::instrument:
            return 4;
        case ChannelType::aux:
            return 12;
        case ChannelType::group:
            return 11;
        case ChannelType::master:
            return 8;
        // An unlisted type falls back to the audio icon here, whereas its name and colour fall
        // back to the master's.
        case ChannelType::audio:
        default:
            return 0;
    }
}
} // namespace ChannelDefaults
