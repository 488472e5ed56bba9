// The model's copy and move of a channel's inserts and sends into another channel, shown or held alone.
#include "mixer/MixerModel.h"

#include "engine/ChannelType.h"
#include "engine/EngineHost.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelSettingsEdit.h"

#include <algorithm>

namespace
{
constexpr int emptyId = 1;
constexpr int numSends = ChannelSettings::numSendSlots;
using IoRouting::firstSumBus;
/** The user buses every send list offers, more when the send already uses a later one. */
constexpr int offeredUserBuses = 4;

bool validSend(int slot) noexcept
{
    return slot >= 0 && slot < numSends;
}

/** Send `slot` of `to` takes the send `from` of the settings given. */
void putSend(ChannelSettings& to, int slot, const ChannelSettings& from, int fromSlot)
{
    const auto s = (size_t) slot, f = (size_t) fromSlot;
    to.sendId[s] = from.sendId[f];
    to.sendLevel[s] = from.sendLevel[f];
    to.sendPre[s] = from.sendPre[f];
    to.sendMuted[s] = from.sendMuted[f];
}

void clearSend(ChannelSettings& settings, int slot)
{
    putSend(settings, slot, ChannelSettings{}, slot);
}
} // namespace

std::optional<MixerModel::ChannelKey> MixerModel::neighbourShownChannel(ChannelKey channel)
{
    std::vector<ChannelKey> shown;
    for (const auto& key : channelKeys())
        if (channelShown(key.first, key.second))
            shown.push_back(key);
    const auto at = std::find(shown.begin(), shown.end(), channel);
    if (shown.size() < 2 || at == shown.end())
        return std::nullopt;
    return at + 1 != shown.end() ? *(at + 1) : *(at - 1);
}

bool MixerModel::sendOffered(ChannelKey channel, int slot, int id, int current)
{
    if (id <= emptyId || !validSend(slot))
        return false;
    const auto type = (ChannelType) channel.first;
    int index = 0;
    const auto kind = IoRouting::decodeSend(id, index);
    // A master is summed after every bus: it sends to none.
    if (kind == IoRouting::SendKind::bus && type == ChannelType::master)
        return false;
    if (id == current)
        return true;
    if (kind == IoRouting::SendKind::outputPair)
    {
        const int outputs = ioNames().hardwareOutputNames.size();
        return index >= 1 && 2 * index <= (outputs > 0 ? outputs : 8);
    }
    if (kind != IoRouting::SendKind::bus || type == ChannelType::group)
        return false; // a group offers no new bus, only the one its send uses already
    int currentBus = 0;
    if (IoRouting::decodeSend(current, currentBus) != IoRouting::SendKind::bus)
        currentBus = 0;
    bool listed = false;
    if (index < firstSumBus)
        listed = index >= 1 && index <= std::max(offeredUserBuses, currentBus < firstSumBus ? currentBus : 0);
    else if (index <= IoRouting::numBuses)
    {
        listed = index == currentBus;
        if (auto* host = ioNames().host())
            for (const auto& [number, name] : host->sumBuses())
                listed = listed || number == index;
    }
    return listed && !routingWouldLoop(channel.first, channel.second, ChannelRouting::Part::send, slot, id);
}

int MixerModel::transferInserts(ChannelKey from, ChannelKey to, bool copy)
{
    const auto source = channelSettings(from.first, from.second);
    if (from == to || !source || !channelSettings(to.first, to.second))
        return 0;
    // An instrument's first slot is its instrument: it neither goes nor is taken.
    const int first = from.first == (int) ChannelType::instrument ? 1 : 0;
    const int offset = to.first == (int) ChannelType::instrument ? 1 : 0;
    std::vector<int> listed;
    for (int i = first; i < ChannelSettings::numInsertSlots; ++i)
        if (source->insertId[(size_t) i] > emptyId)
            listed.push_back(i);
    const BulkChange::Scope together{bulk};
    // What does not fit in the target stays in the source.
    std::vector<int> arrived;
    for (int slot : listed)
        if (const int at = slot - listed.front() + offset;
            at < ChannelSettings::numInsertSlots &&
            copyChannelInsert(from, slot, to, at, listed.size() > 1) >= 0)
            arrived.push_back(slot);
    if (!copy)
        for (auto it = arrived.rbegin(); it != arrived.rend(); ++it)
            removeChannelInsert(from.first, from.second, *it);
    return (int) arrived.size();
}

int MixerModel::transferSends(ChannelKey from, ChannelKey to, int firstRow, const std::vector<int>& slots,
                              bool copy)
{
    auto source = channelSettings(from.first, from.second);
    auto target = channelSettings(to.first, to.second);
    if (from == to || !source || !target)
        return 0;
    // What each of the target's sends offers is judged as the target stands before the transfer.
    const auto targetBefore = *target;
    const auto offered = [&](int row, int id)
    { return sendOffered(to, row, id, targetBefore.sendId[(size_t) row]); };
    std::vector<int> arrived;
    int row = std::max(0, firstRow);
    for (int slot : slots)
    {
        if (row >= numSends)
            break;
        if (!validSend(slot))
            continue;
        // A send the target cannot take stays where it is and uses up no row.
        const int id = source->sendId[(size_t) slot];
        if (id <= emptyId || !offered(row, id))
            continue;
        for (int i = numSends - 2; i >= row; --i)
        {
            if (offered(i + 1, target->sendId[(size_t) i]))
                putSend(*target, i + 1, *target, i);
            else
                clearSend(*target, i + 1);
        }
        putSend(*target, row, *source, slot);
        arrived.push_back(slot);
        ++row;
    }
    if (arrived.empty())
        return 0;
    if (!copy)
        for (int slot : arrived)
            clearSend(*source, slot);
    // Only the sends change: the rest of each record, a running plug-in's state too, stays as it is now.
    const auto takeSends = [](const ChannelSettings& sends)
    {
        return [&sends](ChannelSettings& edited)
        {
            edited.sendId = sends.sendId;
            edited.sendLevel = sends.sendLevel;
            edited.sendPre = sends.sendPre;
            edited.sendMuted = sends.sendMuted;
        };
    };
    const BulkChange::Scope together{bulk};
    ChannelSettingsEdit::change(*this, to.first, to.second, takeSends(*target));
    if (!copy)
        ChannelSettingsEdit::change(*this, from.first, from.second, takeSends(*source));
    return (int) arrived.size();
}
