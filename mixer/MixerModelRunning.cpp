// The mixer model's running channels: the engine's record of each channel, in the mixer's order.
#include "mixer/MixerModel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectSwitches.h"
#include "effects/framework/InsertEffect.h"
#include "engine/ChannelType.h"
#include "mixer/InsertRecordWatch.h"
#include "mixer/MixerChannel.h"
#include "mixer/RunningInserts.h"

namespace
{
using Key = MixerModel::ChannelKey;
} // namespace

MixerChannel& MixerModel::takeChannel(const ChannelView& view, ChannelKey key)
{
    auto* own = entryOf(view);
    if (own != nullptr && own->channel != nullptr)
        return *own->channel;
    // The held channel's running channel joins the view, playing on; its values stay the model's
    // until the view is the channel's (`addView`).
    auto* free = freeEntry(key);
    if (free != nullptr && free->channel != nullptr)
    {
        if (own != nullptr)
        {
            // The values the model keeps for the view stay.
            own->channel = std::move(free->channel);
            own->key = key;
            return *own->channel;
        }
        auto entry = std::make_unique<RunningEntry>();
        entry->key = key;
        entry->channel = std::move(free->channel);
        entry->view = &view;
        viewEntries[&view] = entry.get();
        // Last, with the other entries of views that are not the model's (yet).
        running.push_back(std::move(entry));
        return *running.back()->channel;
    }
    if (own != nullptr)
    {
        own->channel = std::move(runningEntry(key, &view)->channel);
        own->key = key;
        return *own->channel;
    }
    running.push_back(runningEntry(key, &view));
    viewEntries[&view] = running.back().get();
    return *running.back()->channel;
}

std::unique_ptr<MixerModel::RunningEntry> MixerModel::runningEntry(ChannelKey key, const ChannelView* view)
{
    auto entry = std::make_unique<RunningEntry>();
    entry->key = key;
    entry->channel = std::make_unique<MixerChannel>(key);
    // The record watch knows each effect placed from the values it comes with, so that only what it
    // changes later is taken into the record (the channels go before the watch).
    entry->channel->followPlacements([watch = insertWatch.get(), channel = entry->channel.get()](int slot)
                                     { watch->placed(*channel, slot); });
    entry->channel->followLeaving([this, channel = entry->channel.get()](int slot)
                                  { insertLeaving(*channel, slot); });
    entry->view = view;
    // Registered at once; the engine takes the record in as its first publish marks it ready.
    entry->channel->playIn(playingIn);
    return entry;
}

MixerModel::RunningEntry& MixerModel::storeOf(const ChannelView& view)
{
    if (auto* own = entryOf(view))
        return *own;
    auto entry = std::make_unique<RunningEntry>();
    entry->key = view.viewedChannel();
    entry->view = &view;
    auto& made = *entry;
    viewEntries[&view] = &made;
    running.push_back(std::move(entry));
    if (std::find(views.begin(), views.end(), &view) != views.end())
    {
        made.shown = true;
        orderRunningChannels();
    }
    return made;
}

void MixerModel::dropIdleEntry(const ChannelView& view)
{
    auto* own = entryOf(view);
    if (own == nullptr || own->channel != nullptr || own->values || own->record || own->heard)
        return;
    viewEntries.erase(&view);
    running.erase(placeOf(*own));
}

std::vector<std::unique_ptr<MixerModel::RunningEntry>>::iterator
MixerModel::placeOf(const RunningEntry& entry)
{
    return std::find_if(running.begin(), running.end(),
                        [&entry](const std::unique_ptr<RunningEntry>& e) { return e.get() == &entry; });
}

void MixerModel::useEngine(AudioEngine* engine)
{
    playingIn = engine;
    for (auto& entry : running)
        if (!entry->dropped && entry->channel != nullptr)
        {
            entry->channel->playIn(engine);
            // A view's effects follow as its view hears of the engine; a held channel's follow here.
            if (entry->view == nullptr)
                entry->channel->followEngine(&editHub());
        }
}

void MixerModel::publishChannels()
{
    // A held channel plays in the mixer's engine only; a shown one in whichever its view gave it. An
    // entry that holds a view's values alone plays nothing.
    const auto heldPlaying = [this](const RunningEntry& entry)
    {
        return entry.view == nullptr && playingIn != nullptr && entry.channel != nullptr &&
               entry.channel->engine() != nullptr;
    };
    // Every change of a record, or of a head above, moves the model's count; the rest of a resting
    // channel's publish (its slots' bypass and sound) runs at every call.
    for (auto& entry : running)
    {
        if (!heldPlaying(*entry))
            continue;
        // What a strip's meter would show, kept for readers of the channel's state (the phones).
        entry->channel->readMeter({{MixerChannel::meterFloorDb, MixerChannel::meterFloorDb}},
                                  peakHoldSeconds);
    }
    for (auto& entry : running)
    {
        if (entry->view != nullptr)
        {
            // A view on its way out has no values left in the model, and its channel plays nowhere.
            if (entry->shown && entry->channel != nullptr)
                publishShown(*entry->channel, *entry->view);
            continue;
        }
        if (!heldPlaying(*entry))
            continue;
        const auto& basics = entry->values->basics;
        entry->channel->publish(entry->values->settings, {basics.mute, basics.solo, basics.safe, false},
                                changeCounter, vcaOffsetOver(*entry),
                                playingIn->effectSwitches().panLawDb.load());
    }
    rereadEarlyPluginStates();
}

void MixerModel::releaseChannel(const ChannelView& view)
{
    const auto* own = entryOf(view);
    if (own == nullptr || own->channel == nullptr)
        return;
    // The record leaves its engine as the entry goes; a channel still held alone gets a fresh one.
    viewEntries.erase(&view);
    running.erase(placeOf(*own));
    followHeldChannels();
}

MixerChannel* MixerModel::channelOf(const ChannelView& view) const noexcept
{
    const auto* own = entryOf(view);
    return own != nullptr ? own->channel.get() : nullptr;
}

MixerChannel* MixerModel::findChannel(int type, int number) const noexcept
{
    if (const auto* view = viewOf(type, number))
        if (auto* own = channelOf(*view))
            return own;
    for (const auto& entry : running)
        if (entry->channel != nullptr && entry->key == Key{type, number})
            return entry->channel.get();
    return nullptr;
}

std::map<MixerModel::ChannelKey, const MixerChannel*> MixerModel::channelsByKey() const
{
    std::map<Key, const MixerChannel*> found;
    // As findChannel: the first view of a channel that is not on its way out speaks for it when it plays
    // a running channel; a later view never does, and without one the first entry with a running channel.
    std::set<Key> viewed;
    for (const auto* view : views)
        if (!leaving(view) && viewed.insert(view->viewedChannel()).second)
            if (const auto* own = channelOf(*view))
                found.emplace(view->viewedChannel(), own);
    for (const auto& entry : running)
        if (entry->channel != nullptr)
            found.emplace(entry->key, entry->channel.get());
    return found;
}

std::vector<MixerChannel*> MixerModel::runningChannels() const
{
    std::vector<MixerChannel*> list;
    list.reserve(running.size());
    for (const auto& entry : running)
        if (entry->channel != nullptr)
            list.push_back(entry->channel.get());
    return list;
}

void MixerModel::visitBuiltInEffects(const std::function<void(InsertEffect&)>& visit) const
{
    // Walked at every tick of the window by the toolbar key's link: the list is read in place.
    for (const auto& entry : running)
    {
        if (entry->dropped || entry->channel == nullptr)
            continue;
        for (const auto& effect : entry->channel->insertEffects())
            if (effect != nullptr && effect->typeId() < EffectRegistry::firstHostedTypeId)
                visit(*effect);
    }
}

MixerModel::RunningEntry* MixerModel::freeEntry(ChannelKey key) const noexcept
{
    for (const auto& entry : running)
        if (entry->view == nullptr && entry->key == key)
            return entry.get();
    return nullptr;
}

MixerModel::RunningEntry* MixerModel::entryOf(const ChannelView& view) const noexcept
{
    const auto found = viewEntries.find(&view);
    return found != viewEntries.end() ? found->second : nullptr;
}

void MixerModel::showRunningEntry(const ChannelView& view, bool shown)
{
    auto* entry = entryOf(view);
    if (entry == nullptr || entry->shown == shown)
        return;
    const auto own = placeOf(*entry);
    entry->shown = shown;
    if (shown && entry->channel != nullptr)
        entry->channel->playIn(playingIn);
    entry->dropped = !shown;
    if (!shown)
    {
        // The channel is the model's no more: it leaves the engine now, and its effects with it.
        if (entry->channel != nullptr)
            entry->channel->stop();
        // Last, until its view lets go of it.
        std::rotate(own, own + 1, running.end());
        return;
    }
    // A view joins the model's views at their end: its entry follows the other shown ones.
    const auto firstOther = std::find_if(running.begin(), running.end(),
                                         [](const std::unique_ptr<RunningEntry>& e) { return !e->shown; });
    if (firstOther < own)
        std::rotate(firstOther, own, own + 1);
}

void MixerModel::followHeldChannels()
{
    std::set<Key> covered;
    for (const auto& entry : running)
        if (entry->view != nullptr && entry->channel != nullptr)
            covered.insert(entry->key);
    // A held channel plays in a running channel of its own only while no view plays it.
    for (auto& entry : running)
    {
        if (entry->view != nullptr)
            continue;
        if (covered.count(entry->key) != 0)
            entry->channel.reset();
        else if (entry->channel == nullptr)
        {
            entry->channel = std::move(runningEntry(entry->key, nullptr)->channel);
            // A fresh running channel plays what the held values' slots name from the start.
            RunningInserts::follow(*entry->channel, entry->values->settings, editHub());
            loadRecordPlugins(*entry->channel, entry->values->settings);
        }
    }
    keepChannelOrder();
}

void MixerModel::orderRunningChannels()
{
    // The mixer's order, held channels among the shown ones; what is the model's no more goes last.
    const auto ranks = orderRanks();
    const auto rank = [&ranks](const RunningEntry& entry)
    {
        if (entry.view != nullptr && !entry.shown)
            return ranks.size() + 1;
        const auto found = ranks.find(entry.key);
        return found != ranks.end() ? found->second : ranks.size();
    };
    std::stable_sort(running.begin(), running.end(),
                     [&rank](const std::unique_ptr<RunningEntry>& a, const std::unique_ptr<RunningEntry>& b)
                     { return rank(*a) < rank(*b); });
}

MixerModel::Published MixerModel::publishChannel(const ChannelView& view)
{
    auto* running = channelOf(view);
    return running != nullptr ? publishShown(*running, view) : Published{};
}

MixerModel::Published MixerModel::publishShown(MixerChannel& running, const ChannelView& view)
{
    const auto& values = shownValues(view);
    const auto* engine = running.engine();
    const float law =
        engine != nullptr ? engine->effectSwitches().panLawDb.load() : EffectSwitches::panLawStartDb;
    Published done;
    done.vca = vcaOffsetOf(view);
    const auto& basics = values.basics;
    done.recordMoved =
        running.publish(values.settings, {basics.mute, basics.solo, basics.safe, values.monoMonitor},
                        values.changes, done.vca, law);
    return done;
}

void MixerModel::publishFader(const ChannelView& view)
{
    if (auto* running = channelOf(view))
        running->publishFader(shownValues(view).settings.fader, vcaOffsetOf(view));
}

void MixerModel::publishMeterSource(const ChannelView& view)
{
    if (auto* running = channelOf(view))
        running->publishMeterSource(shownValues(view).settings);
}

void MixerModel::publishCaptureMono(const ChannelView& view)
{
    if (auto* running = channelOf(view))
        running->publishCaptureMono(shownValues(view).settings);
}
