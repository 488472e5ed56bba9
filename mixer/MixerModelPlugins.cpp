// The mixer model's plug-in loads: a hosted plug-in asked of the plug-in maker for a channel's slot,
// placed in the channel's running channel as it comes, or reported when it cannot be had.
#include "mixer/MixerModel.h"

#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/InsertEffect.h"
#include "mixer/InsertRecordWatch.h"
#include "mixer/MixerChannel.h"
#include "mixer/PluginMaker.h"

namespace
{
constexpr int numSlots = ChannelSettings::numInsertSlots;
constexpr int maxKeySourceId = 6000;

bool validSlot(int slot) noexcept
{
    return slot >= 0 && slot < numSlots;
}

bool hosted(int id) noexcept
{
    return id >= EffectRegistry::firstHostedTypeId;
}

/** The stored values of a plug-in with a side-chain input: its key source, then the extra ones. Other
    plug-ins keep their values in their state. */
void restoreKeyValues(InsertEffect& effect, const std::vector<double>& stored)
{
    if (effect.keySourceParamIndex() < 0)
        return;
    const int count = effect.numParams();
    for (int i = 0; i < count && i < (int) stored.size(); ++i)
    {
        const auto& info = effect.paramInfo(i);
        EffectEdit::write(effect, i, juce::jlimit(info.min, info.max, (float) stored[(size_t) i]),
                          EffectEdit::Source::restore);
    }
    for (int j = 0; j < InsertEffect::numExtraKeySources; ++j)
    {
        const auto at = (size_t) (count + j);
        const int v = at < stored.size() ? (int) stored[at] : -1;
        EffectEdit::writeExtraKey(effect, j, v < 0 ? -1 : juce::jmin(v, maxKeySourceId),
                                  EffectEdit::Source::restore);
    }
}
} // namespace

bool MixerModel::loadChannelPlugin(int type, int number, int slot, const InsertChoice& stored)
{
    if (!validSlot(slot) || !hosted(stored.id))
        return false;
    auto* running = findChannel(type, number);
    return running != nullptr && loadStoredPlugin(*running, slot, stored);
}

bool MixerModel::loadStoredPlugin(MixerChannel& running, int slot, const InsertChoice& stored)
{
    if (!validSlot(slot) || !hosted(stored.id))
        return false;
    const auto s = (size_t) slot;
    auto& load = running.pluginLoads()[s];
    const bool underWay = load.waitingFor != 0 && load.pluginId == stored.id;
    // A stored state must not reach another plug-in than the one it was stored from.
    const bool refused =
        pluginSource != nullptr && !pluginSource->mayLoadStored(stored.id, stored.pluginName);
    if ((refused || !underWay) && running.insertEffects()[s] != nullptr)
    {
        running.tellLeaving(slot);
        running.placeInsert(slot, nullptr, &editHub());
    }
    if (refused)
    {
        // Kept as it was stored for the next save, and not asked again while the slot keeps it.
        load = {};
        load.pluginId = load.failedId = stored.id;
        running.keptInserts()[s] = {true,
                                    stored.id,
                                    stored.params,
                                    stored.np,
                                    stored.pluginState,
                                    stored.pluginName,
                                    stored.presetName};
        return false;
    }
    requestPlugin(running, slot, stored);
    return true;
}

bool MixerModel::channelPluginLoading(int type, int number, int slot) const
{
    const auto* running = validSlot(slot) ? findChannel(type, number) : nullptr;
    return running != nullptr && running->pluginLoads()[(size_t) slot].waitingFor != 0;
}

std::optional<juce::String> MixerModel::channelPluginFailure(int type, int number, int slot) const
{
    const auto* running = validSlot(slot) ? findChannel(type, number) : nullptr;
    if (running == nullptr || running->pluginLoads()[(size_t) slot].failedId == 0)
        return std::nullopt;
    return running->pluginLoads()[(size_t) slot].error;
}

void MixerModel::choosePlugin(MixerChannel& running, int slot, const InsertChoice& chosen)
{
    if (!validSlot(slot) || !hosted(chosen.id) || chosen.carriesState())
        return;
    const auto& load = running.pluginLoads()[(size_t) slot];
    const auto* current = running.insertEffects()[(size_t) slot].get();
    if ((current != nullptr && current->typeId() == chosen.id) ||
        (load.waitingFor != 0 && load.pluginId == chosen.id) || load.failedId == chosen.id)
        return;
    requestPlugin(running, slot, chosen);
}

void MixerModel::loadChosenPlugin(MixerChannel& running, int slot, const InsertChoice& chosen)
{
    // A copy brings the plug-in's state, which a fresh instance takes as it comes; a fresh choice
    // keeps a plug-in that is there or under way.
    if (validSlot(slot) && hosted(chosen.id) && chosen.carriesState())
        loadStoredPlugin(running, slot, chosen);
    else
        choosePlugin(running, slot, chosen);
}

void MixerModel::loadRecordPlugins(MixerChannel& running, const ChannelSettings& settings,
                                   const ChannelSettings* before)
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto s = (size_t) slot;
        const int id = settings.insertId[s];
        if (!hosted(id))
            continue;
        const auto stored = insertChoiceOf(settings, slot);
        // A slot the record leaves as it was plays on: its plug-in keeps what it did since the record
        // was last written, and its sound does not stop for a fresh instance.
        const auto* effect = running.insertEffects()[s].get();
        const auto& load = running.pluginLoads()[s];
        const bool there =
            (effect != nullptr && effect->typeId() == id) || (load.waitingFor != 0 && load.pluginId == id);
        if (before != nullptr && there && insertChoiceOf(*before, slot) == stored)
            continue;
        loadStoredPlugin(running, slot, stored);
    }
}

void MixerModel::takePluginState(ChannelKey key, int slot, const juce::String& name,
                                 const juce::String& state)
{
    const auto [type, number] = key;
    const auto s = (size_t) slot;
    // Looked at unchanged on every read: only a change counts as an edit of the record.
    if (const auto* values = channelValues(type, number);
        values == nullptr ||
        (values->settings.insertPluginName[s] == name && values->settings.insertPluginState[s] == state))
        return;
    changeSettings(type, number,
                   [s, &name, &state](ChannelSettings& settings)
                   {
                       settings.insertPluginName[s] = name;
                       settings.insertPluginState[s] = state;
                   });
}

void MixerModel::rereadEarlyPluginStates()
{
    if (pluginSource == nullptr)
        return;
    struct Reread
    {
        ChannelKey key;
        int slot;
        juce::String name, state;
    };
    // Gathered first: a record written anew tells the listeners, who may look at the channels. A tick
    // at which nothing was read early allocates nothing.
    std::vector<Reread> found;
    for (const auto& entry : running)
    {
        if (entry->dropped || entry->channel == nullptr || (entry->view != nullptr && !entry->shown))
            continue;
        for (int slot = 0; slot < numSlots; ++slot)
            if (auto* effect = entry->channel->insertEffects()[(size_t) slot].get();
                effect != nullptr && hosted(effect->typeId()) && pluginSource->stateReadEarly(*effect))
                found.push_back({entry->key, slot, effect->name(), pluginSource->stateKey(*effect)});
    }
    for (const auto& reread : found)
        takePluginState(reread.key, reread.slot, reread.name, reread.state);
}

void MixerModel::readPluginStates(int type, int number)
{
    auto* running = findChannel(type, number);
    if (running == nullptr || pluginSource == nullptr)
        return;
    for (int slot = 0; slot < numSlots; ++slot)
        if (auto* effect = running->insertEffects()[(size_t) slot].get();
            effect != nullptr && hosted(effect->typeId()))
            takePluginState({type, number}, slot, effect->name(), pluginSource->stateKey(*effect));
}

void MixerModel::requestPlugin(MixerChannel& running, int slot, const InsertChoice& stored)
{
    auto& load = running.pluginLoads()[(size_t) slot];
    load.state = stored.pluginState;
    load.params = stored.params;
    if (load.waitingFor != 0 && load.pluginId == stored.id)
        return;
    load.waitingFor = ++pluginLoads;
    load.pluginId = stored.id;
    load.failedId = 0;
    load.error.clear();
    const auto key = running.key();
    const auto asked = load.waitingFor;
    if (pluginSource == nullptr)
    {
        pluginArrived(key, slot, asked, nullptr, {});
        return;
    }
    pluginSource->makePlugin(stored.id,
                             [model = juce::WeakReference<MixerModel>(this), key, slot,
                              asked](std::unique_ptr<InsertEffect> effect, const juce::String& error)
                             {
                                 // A model that is gone takes the plug-in with it: it is deleted here.
                                 if (auto* alive = model.get())
                                     alive->pluginArrived(key, slot, asked, std::move(effect), error);
                             });
}

void MixerModel::pluginArrived(ChannelKey key, int askedIn, juce::uint64 load,
                               std::unique_ptr<InsertEffect> effect, const juce::String& error)
{
    // Named, not bound: the notices below capture them.
    const int type = key.first, number = key.second;
    auto* running = findChannel(type, number);
    if (running == nullptr)
        return;
    // The load went with its slot if the slots moved since it was asked for in `askedIn`.
    auto& loads = running->pluginLoads();
    int slot = validSlot(askedIn) && loads[(size_t) askedIn].waitingFor == load ? askedIn : -1;
    for (int i = 0; i < numSlots && slot < 0; ++i)
        if (loads[(size_t) i].waitingFor == load)
            slot = i;
    if (slot < 0)
        return;
    auto& waiting = loads[(size_t) slot];
    waiting.waitingFor = 0;
    const int id = waiting.pluginId;
    const auto state = std::exchange(waiting.state, {});
    const auto params = std::exchange(waiting.params, {});
    // What the slot holds now, as the model's values of the channel say it, shown or held alone.
    const auto* values = channelValues(type, number);
    if (values == nullptr || values->settings.insertId[(size_t) slot] != id)
        return;
    InsertChoice shown;
    shown.id = id;
    shown.bypassed = values->settings.insertBypassed[(size_t) slot];
    // Every view of the channel is shown the slot as it is now, quietly, the one that shows the
    // channel first.
    const auto showSlot = [this, slot, &shown](ChannelView& view)
    {
        view.showInsertChoice(slot, shown);
        for (auto* other : views)
            if (other != &view && other->viewedChannel() == view.viewedChannel())
                other->showInsertChoice(slot, shown);
    };

    if (effect == nullptr)
    {
        waiting.failedId = id;
        waiting.error = error;
        if (pluginSource != nullptr)
            pluginSource->reportFailure(error);
        // The record stays as it was stored; the slot reads as failed from now on, which a view is
        // shown and the listeners hear of, shown or held alone.
        ++changeCounter;
        if (auto* view = viewOf(type, number))
        {
            const juce::ScopedValueSetter<const ChannelView*> showing(showingState, view);
            showSlot(*view);
        }
        notify([type, number](Listener& l) { l.mixerChannelChanged(type, number); });
        return;
    }

    running->prepareInsert(*effect);
    restoreKeyValues(*effect, params);
    // The stored state goes into the new instance before it sounds.
    if (pluginSource != nullptr && state.isNotEmpty())
        pluginSource->restoreState(*effect, state);
    // Whoever shows the slot lets go of what it showed of it before the plug-in takes it.
    running->tellLeaving(slot);
    ChannelView* view = nullptr;
    auto& taken = *valuesToEdit(type, number, view);
    running->keptInserts()[(size_t) slot] = {};
    running->setInsertBypass(slot, shown.bypassed);
    auto* placed = effect.get();
    running->placeInsert(slot, std::move(effect), &editHub());
    // The record takes what the plug-in holds as it plays: its values, name and state.
    auto& settings = taken.settings;
    InsertRecordWatch::readInto(*placed, settings, slot);
    settings.insertPluginName[(size_t) slot] = placed->name();
    if (pluginSource != nullptr)
        settings.insertPluginState[(size_t) slot] = pluginSource->stateKey(*placed);
    taken.changes = ++changeCounter;
    if (view != nullptr)
    {
        if (auto& own = storeOf(*view); own.record)
            own.record->stale = true;
        {
            const juce::ScopedValueSetter<const ChannelView*> showing(showingState, view);
            showSlot(*view);
        }
        markTakenHeard(*view);
    }
    notify([type, number](Listener& l) { l.mixerChannelChanged(type, number); });
}
