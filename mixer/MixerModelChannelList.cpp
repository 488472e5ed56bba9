// The mixer model's making and removing of channels: numbers, places, records and links, with a window
// or without one.
#include "mixer/MixerModel.h"

#include "engine/ChannelType.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelSettingsEdit.h"

#include <algorithm>
#include <set>

namespace
{
using Key = MixerModel::ChannelKey;

template <typename List, typename U> bool listHas(const List& list, const U& item)
{
    return std::find(std::begin(list), std::end(list), item) != std::end(list);
}

bool isFirstMaster(Key key) noexcept
{
    return key.first == (int) ChannelType::master && key.second < 2;
}
} // namespace

int MixerModel::nextChannelNumber(int type) const
{
    int highest = 0;
    // Views on their way out are among the views until they go; entries cover the held channels and
    // the views that left the model's views but still play out.
    for (const auto* view : views)
        if (view->viewedChannel().first == type)
            highest = std::max(highest, view->viewedChannel().second);
    for (const auto& entry : running)
        if (entry->key.first == type)
            highest = std::max(highest, entry->key.second);
    return highest + 1;
}

std::optional<MixerModel::ChannelKey> MixerModel::addChannel(int type, int toIndex, const juce::var& record)
{
    return insertChannel(type, nextChannelNumber(type), toIndex, record);
}

std::optional<MixerModel::ChannelKey> MixerModel::insertChannel(int type, int number, int toIndex,
                                                                const juce::var& record)
{
    if (type < (int) ChannelType::audio || type > (int) ChannelType::master || number < 1)
        return std::nullopt;
    const Key key{type, number};
    // A number stays taken while anything shows it, as `nextChannelNumber` counts it.
    const bool taken =
        std::any_of(views.begin(), views.end(),
                    [key](const auto* view) { return view->viewedChannel() == key; }) ||
        std::any_of(running.begin(), running.end(), [key](const auto& entry) { return entry->key == key; });
    if (taken)
        return std::nullopt;
    auto full = record.isObject() ? record.clone() : juce::var(new juce::DynamicObject());
    full.getDynamicObject()->setProperty("type", key.first);
    full.getDynamicObject()->setProperty("index", key.second);
    // The channel has its place before it joins, so that a view made for it stands there at once.
    const auto present = channelKeys();
    const auto place = (size_t) juce::jlimit(0, (int) present.size(), toIndex);
    channelOrder.erase(std::remove(channelOrder.begin(), channelOrder.end(), key), channelOrder.end());
    const auto before = place < present.size()
                            ? std::find(channelOrder.begin(), channelOrder.end(), present[place])
                            : channelOrder.end();
    channelOrder.insert(before, key);
    // A view made now starts from the type's defaults, as a held channel does; the record is laid over
    // either the same way.
    const bool shown = screen != nullptr && screen->showAddedChannel(key);
    if (!shown || record.isObject())
        setChannelRecord(full);
    keepChannelOrder();
    return key;
}

std::vector<MixerModel::ChannelKey> MixerModel::duplicateChannels(const std::vector<ChannelKey>& sources)
{
    const auto keys = channelKeys();
    std::vector<Key> ordered;
    for (const auto& key : keys)
        if (listHas(sources, key) && !listHas(ordered, key))
            ordered.push_back(key);

    std::set<int> sumBusesInUse, vcaNumbersInUse;
    for (const auto& [type, number] : keys)
        if (const auto links = channelLinks(type, number))
        {
            sumBusesInUse.insert(links->stackOf);
            sumBusesInUse.insert(links->stackParent);
            vcaNumbersInUse.insert(links->vcaNum);
        }

    std::vector<Key> copies;
    for (const auto& source : ordered)
    {
        const auto sourceLinks = channelLinks(source.first, source.second).value_or(ChannelLinks{});
        juce::var record;
        {
            // The copy's plug-ins start from the states they have now, which the model may not have heard
            // of yet (a plug-in's own moves reach it with a later delivery).
            const juce::ScopedValueSetter<bool> full(stripCapture.fullState, true);
            record = channelRecord(source.first, source.second).clone();
        }
        auto* object = record.getDynamicObject();
        if (object == nullptr)
            continue;
        object->setProperty("group", 0);
        object->setProperty("solo", false);
        object->setProperty("name", channelName(source.first, source.second).value_or("") + " copy");
        object->removeProperty("padsChannel");
        object->removeProperty("mediaChannel");
        if (sourceLinks.stackHead)
        {
            int bus = IoRouting::firstSumBus;
            while (bus <= IoRouting::numBuses && sumBusesInUse.count(bus) > 0)
                ++bus;
            object->setProperty("stackCollapsed", false);
            if (bus <= IoRouting::numBuses)
            {
                sumBusesInUse.insert(bus);
                object->setProperty("stackOf", bus);
            }
            else
            {
                object->removeProperty("stackHead");
                object->removeProperty("stackOf");
                object->removeProperty("stackParent");
            }
        }
        if (sourceLinks.vcaHead)
        {
            int vca = 1;
            while (vcaNumbersInUse.count(vca) > 0)
                ++vca;
            vcaNumbersInUse.insert(vca);
            object->setProperty("vcaNum", vca);
            object->setProperty("vcaCollapsed", false);
        }
        const auto copy = addChannel(source.first, channelIndex(source) + 1, record);
        if (!copy.has_value())
            continue;
        if (sourceLinks.stackHead)
        {
            const auto links = channelLinks(copy->first, copy->second).value_or(ChannelLinks{});
            const int input = links.stackHead ? IoRouting::busSourceId(links.stackOf) : IoRouting::noInputId;
            ChannelSettingsEdit::change(*this, copy->first, copy->second,
                                        [input](ChannelSettings& s) { s.inputId = input; });
        }
        copies.push_back(*copy);
    }
    return copies;
}

std::vector<MixerModel::ChannelKey> MixerModel::removeChannels(const std::vector<ChannelKey>& keys)
{
    const auto present = channelKeys();
    std::vector<Key> going;
    for (const auto& key : keys)
        if (!isFirstMaster(key) && listHas(present, key) && !listHas(going, key))
            going.push_back(key);
    if (going.empty())
        return going;

    // What a going channel heads opens up, whether it has a view or is held alone.
    openWhatChannelsHead(going);

    // Channels that sent to a group that goes keep their other destinations, else go to master 1.
    for (const auto& [groupType, groupNumber] : going)
    {
        if (groupType != (int) ChannelType::group)
            continue;
        const int groupOut = IoRouting::groupId(groupNumber);
        for (const auto& key : channelKeys())
        {
            if (listHas(going, key))
                continue;
            const auto settings = channelSettings(key.first, key.second);
            if (!settings.has_value())
                continue;
            std::vector<int> outs{settings->outputId};
            outs.insert(outs.end(), settings->outputExtra.begin(), settings->outputExtra.end());
            if (!listHas(outs, groupOut))
                continue;
            std::vector<int> kept;
            for (int id : outs)
                if (id > 0 && id != groupOut)
                    kept.push_back(id);
            ChannelSettingsEdit::change(
                *this, key.first, key.second,
                [&kept](ChannelSettings& edited)
                {
                    edited.outputId = kept.empty() ? IoRouting::masterOneId : kept.front();
                    edited.outputExtra.fill(0);
                    for (size_t i = 1; i < kept.size() && i <= edited.outputExtra.size(); ++i)
                        edited.outputExtra[i - 1] = kept[i];
                });
        }
    }

    std::vector<Key> shown;
    for (const auto& [type, number] : going)
        if (!removeChannel(type, number))
            shown.push_back({type, number});
    if (!shown.empty() && screen != nullptr)
        screen->letChannelsGo(shown);
    // What the going channels were to the others (the last member of a stack, the head a VCA's members
    // follow) is mended once they no longer count as the mixer's.
    repairLinks();
    return going;
}

std::optional<MixerModel::ChannelKey> MixerModel::sourceChannel(bool pads)
{
    const int source = pads ? IoRouting::samplePadsId : IoRouting::mediaPlayerId;
    const int code = pads ? IoRouting::extraCodeSamplePads : IoRouting::extraCodeMediaPlayer;
    for (const auto& key : channelKeys())
    {
        const auto links = channelLinks(key.first, key.second);
        if (links.has_value() && (pads ? links->padsChannel : links->mediaChannel))
            return key;
        const auto settings = channelSettings(key.first, key.second);
        if (settings.has_value() &&
            (settings->inputId == source || listHas(settings->extraInputIds, source) ||
             listHas(settings->extraAppHashes, code)))
            return key;
    }
    return std::nullopt;
}

bool MixerModel::markSourceChannel(ChannelKey key, bool pads, const juce::String& name)
{
    auto links = channelLinks(key.first, key.second);
    if (!links.has_value())
        return false;
    (pads ? links->padsChannel : links->mediaChannel) = true;
    setChannelLinks(key.first, key.second, *links);
    const int source = pads ? IoRouting::samplePadsId : IoRouting::mediaPlayerId;
    ChannelSettingsEdit::change(*this, key.first, key.second,
                                [source](ChannelSettings& s) { s.inputId = source; });
    setChannelName(key.first, key.second, name);
    return true;
}

std::optional<MixerModel::ChannelKey> MixerModel::auxOfInstrumentOutput(int instrument, int n, bool stereo)
{
    const int id = IoRouting::instrumentOutputId(instrument, n, stereo);
    for (const auto& key : channelKeys())
        if (key.first == (int) ChannelType::aux)
            if (const auto settings = channelSettings(key.first, key.second);
                settings && settings->inputId == id)
                return key;
    return std::nullopt;
}
