// The model's switch operations that a user's hand makes on the strips: a press or a sweep of one
// channel's switch, the exclusive click over the whole mixer, and a master's mono monitoring.
#include "mixer/MixerModel.h"

#include "engine/ChannelType.h"

bool MixerModel::pressSwitch(ChannelKey channel, size_t which, bool on)
{
    const auto [type, number] = channel;
    if (which > polaritySwitch || !heldSwitch(type, number, which).has_value())
        return false;
    takeSpreadSwitch(type, number, which, on);
    spreadSwitch(type, number, which, on);
    return true;
}

bool MixerModel::switchExclusive(ChannelKey channel, size_t which, bool only)
{
    if (which >= polaritySwitch || !heldSwitch(channel.first, channel.second, which).has_value())
        return false;
    const BulkChange::Scope together{bulk};
    for (const auto& [type, number] : channelKeys())
    {
        const bool own = ChannelKey{type, number} == channel;
        if (!own && (type == (int) ChannelType::master || type == (int) ChannelType::group))
            continue;
        const bool wanted = own ? only : !only;
        if (heldSwitch(type, number, which) != wanted)
            takeSpreadSwitch(type, number, which, wanted);
    }
    return true;
}

bool MixerModel::setMonoMonitor(int type, int number, bool on)
{
    if (type != (int) ChannelType::master)
        return false;
    auto* view = viewOf(type, number);
    if (view == nullptr)
        return false;
    if (shownValues(*view).monoMonitor != on)
    {
        // The new values' stamp is what has the next publish hand the engine the switch.
        editShownValues(*view).monoMonitor = on;
        notify([type, number](Listener& l) { l.mixerChannelChanged(type, number); });
    }
    view->showMonoMonitor(on);
    return true;
}
