// The model's record of what the inserts of every channel hold, kept from the effects' write path.
#include "mixer/InsertRecordWatch.h"

#include "effects/framework/EffectRegistry.h"
#include "mixer/MixerChannel.h"
#include "mixer/PluginMaker.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int numSlots = ChannelSettings::numInsertSlots;
} // namespace

InsertRecordWatch::InsertRecordWatch(MixerModel& owner) : model(owner)
{
    listenTo(model.editHub());
}

InsertRecordWatch::~InsertRecordWatch() = default;

void InsertRecordWatch::told(MixerModel::RunningEntry& entry, int slot, const InsertEffect* effect)
{
    if (slot < 0 || slot >= numSlots)
        return;
    auto& seen = entry.watched[(size_t) slot];
    seen.effect = effect;
    seen.stamp = effect != nullptr ? effect->paramStamp.load(std::memory_order_acquire) : 0u;
    seen.pluginChanges = -1;
}

void InsertRecordWatch::placed(const MixerChannel& channel, int slot)
{
    if (slot < 0 || slot >= numSlots)
        return;
    auto* effect = channel.insertEffects()[(size_t) slot].get();
    auto* maker = model.pluginMaker();
    std::vector<const MixerModel::ChannelView*> shown;
    const auto playing = model.channelsByKey();
    const auto plays = [&playing, &channel](const MixerModel::ChannelKey& key)
    {
        const auto found = playing.find(key);
        return found != playing.end() && found->second == &channel;
    };
    for (const auto& entry : model.running)
        if (plays(entry->key))
        {
            entry->watched[(size_t) slot] = {
                effect, effect != nullptr ? effect->paramStamp.load(std::memory_order_acquire) : 0u,
                effect != nullptr && maker != nullptr ? maker->stateChanges(*effect) : 0};
            if (entry->view != nullptr && entry->values && model.entryOf(*entry->view) == entry.get())
                shown.push_back(entry->view);
        }
    // A hosted plug-in comes with the state its load gave it (a built-in effect takes its stored values
    // after it is placed, through the write path): a shown channel's record holds its values, name and
    // state as the short key from now on. A held channel's keeps the state it was stored with.
    if (effect == nullptr || effect->typeId() < EffectRegistry::firstHostedTypeId || maker == nullptr)
        return;
    const auto s = (size_t) slot;
    for (const auto* view : shown)
    {
        auto settings = model.shownValues(*view).settings;
        const auto before = MixerModel::insertChoiceOf(settings, slot);
        readInto(*effect, settings, slot);
        settings.insertPluginName[s] = effect->name();
        settings.insertPluginState[s] = maker->stateKey(*effect);
        if (MixerModel::insertChoiceOf(settings, slot) == before)
            continue;
        model.editShownValues(*view).settings = settings;
        model.viewInsertsEdited(*view);
    }
}

void InsertRecordWatch::readInto(const InsertEffect& effect, ChannelSettings& settings, int slot)
{
    const auto s = (size_t) slot;
    auto& values = settings.insertParams[s];
    values.clear();
    const int count = effect.numParams();
    values.reserve((size_t) count);
    for (int j = 0; j < count; ++j)
        values.push_back(effect.getParam(j));
    settings.insertNp[s] = count;
    const int extra = effect.extraStateSize();
    bool anyKey = false;
    for (const auto& k : effect.extraKeySources)
        anyKey = anyKey || k.load() >= 0;
    const bool keysKept = effect.keySourceParamIndex() >= 0 && anyKey;
    if (extra > 0)
        for (int k = 0; k < extra; ++k)
            values.push_back(effect.getExtraState(k));
    else if (keysKept)
        for (const auto& k : effect.extraKeySources)
            values.push_back(k.load());
    // The extra state takes the place after the parameters, so the key sources have one of their own.
    auto& keys = settings.insertKeys[s];
    keys.clear();
    if (keysKept)
        for (const auto& k : effect.extraKeySources)
            keys.push_back(k.load());
    settings.insertPresetName[s] = effect.presetName;
    if (effect.typeId() < EffectRegistry::firstHostedTypeId)
    {
        settings.insertPluginName[s] = {};
        settings.insertPluginState[s] = {};
    }
}

void InsertRecordWatch::edited(const InsertEffect* effect, bool restored, bool delivery)
{
    auto* maker = model.pluginMaker();
    // A plug-in's own moves count once they held still between two deliveries: each is asked once.
    if (delivery && maker != nullptr)
        for (const auto& entry : model.running)
            if (entry->channel != nullptr)
                for (const auto& placed : entry->channel->insertEffects())
                    if (placed != nullptr)
                        maker->settleOwnMoves(*placed);

    struct Take
    {
        MixerModel::RunningEntry* entry;
        int slot;
        InsertEffect* effect;
        bool values, state;
    };
    // Gathered first: what is taken tells views and listeners, who may look at the channels.
    std::vector<Take> takes;
    const auto channels = model.channelsByKey();
    for (const auto& entry : model.running)
    {
        if (!entry->values)
            continue;
        // A second view of a channel shows the slots of the model's running channel of it, as the
        // first does; a view that plays none said what it runs.
        const auto found = channels.find(entry->key);
        const auto* playing = found != channels.end() ? found->second : nullptr;
        for (int slot = 0; slot < numSlots; ++slot)
        {
            auto& seen = entry->watched[(size_t) slot];
            auto* now = playing != nullptr ? playing->insertEffects()[(size_t) slot].get()
                                           : const_cast<InsertEffect*>(seen.effect);
            if (now == nullptr)
            {
                seen = {};
                continue;
            }
            const auto stamp = now->paramStamp.load(std::memory_order_acquire);
            const int changes = maker != nullptr ? maker->stateChanges(*now) : 0;
            // An effect new in its slot came with the values its record has; only its own edit counts.
            // A held channel's effects are restored from its record alone, so a restore brings it
            // nothing new; a shown one's may come from its view too (an effect window's undo).
            const bool fresh = now != seen.effect;
            const bool echo = restored && entry->view == nullptr;
            const bool values = (now == effect && !echo) || (!fresh && stamp != seen.stamp && now != effect);
            const bool state = !fresh && seen.pluginChanges >= 0 && changes != seen.pluginChanges;
            seen.effect = now;
            seen.stamp = stamp;
            seen.pluginChanges = changes;
            if (values || state)
                takes.push_back({entry.get(), slot, now, values, state});
        }
    }
    std::vector<MixerModel::ChannelKey> heard;
    for (const auto& take : takes)
    {
        const auto s = (size_t) take.slot;
        const bool hosted = take.effect->typeId() >= EffectRegistry::firstHostedTypeId;
        const auto stateKey = [&]
        { return maker != nullptr ? maker->stateKey(*take.effect) : juce::String(); };
        if (const auto* view = take.entry->view)
        {
            if (model.entryOf(*view) != take.entry)
                continue;
            if (take.values)
            {
                auto& settings = model.editShownValues(*view).settings;
                const auto before = MixerModel::insertChoiceOf(settings, take.slot);
                readInto(*take.effect, settings, take.slot);
                if (!(MixerModel::insertChoiceOf(settings, take.slot) == before))
                    model.viewInsertsEdited(*view);
            }
            if (take.state && hosted)
                model.showPluginState(*view, take.slot, take.effect->name(), stateKey());
            continue;
        }
        auto& values = *take.entry->values;
        const auto before = MixerModel::insertChoiceOf(values.settings, take.slot);
        if (take.values)
            readInto(*take.effect, values.settings, take.slot);
        if (take.state && hosted)
        {
            values.settings.insertPluginName[s] = take.effect->name();
            values.settings.insertPluginState[s] = stateKey();
        }
        if (MixerModel::insertChoiceOf(values.settings, take.slot) == before)
            continue;
        values.changes = ++model.changeCounter;
        if (std::find(heard.begin(), heard.end(), take.entry->key) == heard.end())
            heard.push_back(take.entry->key);
    }
    // A held channel's record changed in place: its listeners hear of it as of any change of it.
    for (const auto& key : heard)
        model.notify([key](MixerModel::Listener& l) { l.mixerChannelChanged(key.first, key.second); });
}

void InsertRecordWatch::parameterChanged(InsertEffect& effect, int, EffectEdit::Source source)
{
    edited(&effect, source == EffectEdit::Source::restore, false);
}

void InsertRecordWatch::extraKeyChanged(InsertEffect& effect, int, EffectEdit::Source source)
{
    edited(&effect, source == EffectEdit::Source::restore, false);
}

void InsertRecordWatch::stateChanged(InsertEffect& effect, EffectEdit::Source source)
{
    edited(&effect, source == EffectEdit::Source::restore, false);
}

void InsertRecordWatch::effectsMoved()
{
    edited(nullptr, false, true);
}
