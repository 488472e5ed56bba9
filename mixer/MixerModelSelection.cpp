// The model's selection actions: what a channel's menus do to the selected channels, shown or held alone.
#include "mixer/MixerModel.h"

#include <algorithm>

namespace
{
/** The name a channel takes with the new icon: one still its default name or its old icon's follows it. */
juce::String followingName(const juce::String& name, int oldIcon, int icon, MixerModel::ChannelKey channel,
                           const MixerModel::IconNaming& nameOf)
{
    // Icon 0 asks `nameOf` for the channel's default name, so an old icon of 0 is already covered
    // by the first test. A name that matches neither one is kept.
    const bool follows = name == nameOf(channel, 0) || (oldIcon > 0 && name == nameOf(channel, oldIcon));
    return follows ? nameOf(channel, icon) : name;
}
} // namespace

// Gives the whole selection only when the channel asked for is part of it and at least one other
// is too. With 1 and 2 selected, asking for 3 gives 3 alone. The list is a copy, so a caller may
// change the selection while walking it.
std::vector<MixerModel::ChannelKey> MixerModel::selectionOrChannel(int type, int number) const
{
    if (selection.size() > 1 && isSelected(type, number))
        return selection;
    return {{type, number}};
}

void MixerModel::setChannelsColour(const std::vector<ChannelKey>& channels, juce::uint32 colour)
{
    for (const auto& [type, number] : channels)
        changeState(type, number, [colour](ChannelState& state) { state.colour = colour; });
}

void MixerModel::setChannelsIcon(const std::vector<ChannelKey>& channels, int icon, const IconNaming& nameOf)
{
    // A negative icon counts as 0, no icon.
    const int number = juce::jmax(0, icon);
    for (const auto& key : channels)
        changeState(key.first, key.second,
                    [&](ChannelState& state)
                    {
                        // The name comes first because it is compared with the old icon's name,
                        // which the next line overwrites.
                        state.name = followingName(state.name, state.icon, number, key, nameOf);
                        state.icon = number;
                    });
}

void MixerModel::setChannelsGroup(const std::vector<ChannelKey>& channels, int groupId)
{
    // An empty list leaves before the pruning too, so such a call changes nothing.
    if (channels.empty())
        return;
    for (const auto& [type, number] : channels)
        if (auto links = channelLinks(type, number); links.has_value() && links->group != groupId)
        {
            links->group = groupId;
            setChannelLinks(type, number, *links);
        }
    // Gathered after the links are written, so a group whose last member has just left is not
    // listed as used. The list has one entry per channel with links, so 0 and repeats occur in it.
    std::vector<int> used;
    for (const auto& [type, number] : channelKeys())
        if (const auto links = channelLinks(type, number))
            used.push_back(links->group);
    pruneTrackGroups(used);
}

void MixerModel::setChannelsSettings(const std::vector<ChannelKey>& channels,
                                     const std::function<ChannelSettings(int type)>& settingsFor)
{
    // `settingsFor` is asked once per channel with that channel's type, so a mixed selection can
    // take different settings by type.
    for (const auto& [type, number] : channels)
        setChannelSettings(type, number, settingsFor(type));
}

std::vector<MixerModel::ChannelKey> MixerModel::groupMembers(int groupId)
{
    std::vector<ChannelKey> members;
    // Ids of 0 or below name no group; without this test, asking for 0 would return the channels
    // that are in none.
    if (groupId <= 0)
        return members;
    for (const auto& [type, number] : channelKeys())
        if (const auto links = channelLinks(type, number); links.has_value() && links->group == groupId)
            members.emplace_back(type, number);
    return members;
}

std::optional<MixerModel::ChannelKey> MixerModel::selectionAnchor() const
{
    // The anchor can outlast its channel, so one the mixer no longer finds is reported as none.
    // The stored anchor itself stays.
    if (!anchor.has_value() || channelIndex(*anchor) < 0)
        return std::nullopt;
    return anchor;
}

bool MixerModel::selectChannelRange(ChannelKey from, ChannelKey to, const RangeTakes& takes)
{
    auto keys = channelKeys();
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const auto a = std::find(keys.begin(), keys.end(), from);
    const auto b = std::find(keys.begin(), keys.end(), to);
    // Both ends must be present before any channel is selected, so a refused range leaves the
    // selection untouched.
    if (a == keys.end() || b == keys.end())
        return false;
    // The ends may come in either order: with channels A B C D, a range from D to B covers B, C
    // and D.
    const auto first = std::min(a, b), last = std::max(a, b);
    // The two ends are selected even when hidden. Those between are judged by `takes`, or by
    // whether they are shown when no `takes` is given. What was selected before stays selected.
    for (auto it = first; it <= last; ++it)
        if (it == first || it == last || (takes ? takes(*it) : channelShown(it->first, it->second)))
            setSelected(it->first, it->second, true);
    return true;
}

void MixerModel::selectAllChannels()
{
    deselectAll();
    // Hidden channels are selected as well: nothing here asks `channelShown`.
    for (const auto& [type, number] : channelKeys())
        setSelected(type, number, true);
}

bool MixerModel::copyChannelToClipboard(int type, int number)
{
    juce::var record;
    {
        // Put back on every way out, so a failed copy cannot leave later captures taking full states.
        const juce::ScopedValueSetter<bool> fullStates(stripCapture.fullState, true);
        record = channelRecord(type, number);
    }
    // A failed copy leaves the clipboard's earlier content in place, as nothing has been written
    // to it yet.
    if (!record.isObject())
        return false;
    channelClip.record = record;
    channelClip.type = type;
    channelClip.filled = true;
    return true;
}

std::optional<bool> MixerModel::toggleGroupsOf(const std::vector<ChannelKey>& channels)
{
    // Each existing group is listed once, however many of its channels are given; channels in
    // groups 2, 2, 5 and 0 give 2 and 5, if both groups exist.
    std::vector<int> ids;
    for (const auto& [type, number] : channels)
        if (const auto links = channelLinks(type, number))
            if (const int id = links->group;
                id > 0 && findTrackGroup(id) != nullptr && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
    // No value means there was no group to toggle, which a caller can tell apart from a toggle
    // that answered false.
    if (ids.empty())
        return std::nullopt;
    return toggleTrackGroups(ids);
}
